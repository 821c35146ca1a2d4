// The text pane's classification is made as the cells are needed: what the
// editor shows and does with it must be what classifying everything at once
// gives, in each of its code pages. The same random session (jumps far into
// the data, caret moves in both panes, presses of the mouse, typing and
// deleting characters) runs twice, once with the whole data classified
// before every step; screens and states must agree.
#include <functional>
#include <random>
#include <string>

#include "HostedCtrl.h"
#include "ViewScreen.h"

namespace {

// Bytes of a code page's text: characters of every length it has, single
// bytes, and bytes that pair with nothing.
void AppendText(UINT cp, int len, std::mt19937& rng, std::vector<BYTE>* pOut) {
  if (cp == 932) {
    std::vector<BYTE> m = Mixed(len, rng);
    pOut->insert(pOut->end(), m.begin(), m.end());
    return;
  }
  // EUC-JP: two bytes, 0x8E and a half-width katakana, 0x8F and two bytes.
  // UTF-8: two, three and four bytes, and a lone continuation byte.
  static const std::vector<std::vector<BYTE>> kEucJp = {{0xA4, 0xA2}, {0x8E, 0xB1}, {0x8F, 0xB0, 0xA1}, {0xA1}, {0x8F}};
  static const std::vector<std::vector<BYTE>> kUtf8 = {{0xC2, 0xA9}, {0xE3, 0x81, 0x82}, {0xF0, 0x9F, 0x98, 0x80}, {0x81}, {0xE3, 0x81}};
  const auto& chars = cp == 51932 ? kEucJp : kUtf8;
  for (int i = 0; i < len;) {
    if (rng() % 3 == 0) {
      pOut->push_back(static_cast<BYTE>(0x41 + rng() % 26));
      ++i;
      continue;
    }
    const std::vector<BYTE>& c = chars[rng() % chars.size()];
    pOut->insert(pOut->end(), c.begin(), c.end());
    i += static_cast<int>(c.size());
  }
}

// A byte of a stretch in which none shows where a character starts: each
// could be a later byte of a character (Shift-JIS: also a first byte).
BYTE NoStartByte(UINT cp, std::mt19937& rng) {
  if (cp == 932) return rng() % 3 ? 0x88 : 0x9F;
  if (cp == 51932) return static_cast<BYTE>(0xA1 + rng() % 94);
  return static_cast<BYTE>(0x80 + rng() % 64);
}

// Data with long such stretches, as well as text and noise.
std::vector<BYTE> Stretches(UINT cp, int n, std::mt19937& rng) {
  std::vector<BYTE> v;
  while (static_cast<int>(v.size()) < n) {
    const int len = 1 + static_cast<int>(rng() % 9000);
    switch (rng() % 3) {
      case 0:
        for (int i = 0; i < len; ++i) v.push_back(NoStartByte(cp, rng));
        break;
      case 1:
        AppendText(cp, len, rng, &v);
        break;
      default:
        for (int i = 0; i < len; ++i) v.push_back(static_cast<BYTE>(rng()));
    }
  }
  v.resize(static_cast<size_t>(n));
  return v;
}

struct Seen {
  int anchor, caret, top;
  bool textPane, low;
  size_t data;
  std::vector<COLORREF> screen;
  bool operator==(const Seen& o) const {
    return anchor == o.anchor && caret == o.caret && top == o.top && textPane == o.textPane && low == o.low &&
           data == o.data && screen == o.screen;
  }
};

class HexEditClassify : public HostedCtrl {
 protected:
  void SetUp() override {}

  // One session of steps from seed; before each step, beforeStep().
  std::vector<Seen> Session(UINT cp, unsigned seed, const std::vector<BYTE>& data,
                            const std::function<void()>& beforeStep, std::vector<std::string>* pSteps) {
    std::vector<Seen> seen;
    EXPECT_TRUE(Host(720, 320));
    Put(u"TextEncode", Var::I4(ENCODE_SJIS));
    Put(u"TextCodePage", Var::I4(static_cast<LONG>(cp)));
    SetData(data);
    std::mt19937 rng(seed);
    for (int step = 0; step < 80; ++step) {
      beforeStep();
      const int n = ctrl->m_buffer.GetLength();
      std::string what;
      switch (rng() % 10) {
        case 0: case 1: {
          const int p = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
          what = "go to " + std::to_string(p);
          Edit()->GoToOffset(p);
          break;
        }
        case 2: case 3: {
          const UINT keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT};
          const UINT vk = keys[rng() % 6], mods = rng() % 4 == 0 ? UI_MOD_SHIFT : 0;
          what = "key " + std::to_string(vk);
          PressKey(EditHwnd(), vk, mods);
          break;
        }
        case 4:
          what = "switch pane";
          Edit()->SwitchPane();
          break;
        case 5: {
          const BYTE ch[2] = {0x88, static_cast<BYTE>(0x9F + rng() % 2)};
          what = "character";
          for (BYTE b : ch) PostMessageA(EditHwnd(), WM_CHAR, b, 1);
          break;
        }
        case 6:
          what = "backspace";
          PressKey(EditHwnd(), VK_BACK, 0);
          break;
        case 7:
          what = "delete";
          PressKey(EditHwnd(), VK_DELETE, 0);
          break;
        case 8: {
          // A press and release on a cell of either pane.
          const int w = ctrl->m_nCharWidth, h = ctrl->m_nLineHeight;
          const int col = static_cast<int>(rng() % 16), row = static_cast<int>(rng() % 8);
          const int x = rng() % 2 ? (48 + col) * w + w / 2 + 1 : 3 * col * w + w / 2, y = row * h + h / 2;
          what = "press " + std::to_string(col) + "," + std::to_string(row);
          UiSendMouse(EditHwnd(), 1, 1, x, y, MK_LBUTTON, 0);
          UiSendMouse(EditHwnd(), 2, 1, x, y, 0, 0);
          break;
        }
        default: {
          const int pos = static_cast<int>(rng() % static_cast<unsigned>(n / 16 + 1));
          what = "thumb " + std::to_string(pos);
          UiScrollBarAction(EditHwnd(), SB_VERT, SB_THUMBTRACK, pos);
          UiScrollBarAction(EditHwnd(), SB_VERT, SB_THUMBPOSITION, pos);
          break;
        }
      }
      PumpMessages();
      pSteps->push_back(what);
      const CViewState& v = Edit()->View();
      std::string bytes(static_cast<size_t>(ctrl->m_buffer.GetLength()), '\0');
      ctrl->m_buffer.CopyOut(0, static_cast<int>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
      seen.push_back({v.Anchor(), v.Caret(), v.TopRow(), v.IsTextPane() != FALSE, v.IsLowNibble() != FALSE,
                      std::hash<std::string>()(bytes), ViewScreen(ctrl)});
    }
    site.Close();
    PumpMessages();
    return seen;
  }
};

TEST_F(HexEditClassify, ClassifyingAsNeededShowsAndDoesWhatClassifyingAllDoes) {
  for (UINT cp : {932u, 51932u, 65001u}) {
    std::mt19937 rng(20260602 + cp);
    for (int round = 0; round < 2; ++round) {
      const std::vector<BYTE> data = Stretches(cp, 300000 + static_cast<int>(rng() % 100000), rng);
      const unsigned seed = rng();
      std::vector<std::string> steps, lazySteps;
      const std::vector<Seen> eager = Session(cp, seed, data, [this] { Edit()->ClassifyAll(); }, &steps);
      const std::vector<Seen> lazy = Session(cp, seed, data, [] {}, &lazySteps);
      ASSERT_EQ(lazy.size(), eager.size());
      for (size_t i = 0; i < eager.size(); ++i) {
        size_t px = 0;
        while (px < eager[i].screen.size() && lazy[i].screen[px] == eager[i].screen[px]) ++px;
        if (lazy[i] == eager[i]) continue;
        std::string path;
        for (size_t j = 0; j <= i; ++j) path += (j ? "; " : "") + steps[j];
        // The same window again, to name the sample's place.
        ASSERT_TRUE(Host(720, 320));
        const std::string where = px < eager[i].screen.size() ? ViewScreenWhere(ctrl, px) : "none";
        ASSERT_TRUE(lazy[i] == eager[i]) << "code page " << cp << ", round " << round << ", step " << i << " ("
                                         << path << "): caret " << lazy[i].caret << " against " << eager[i].caret
                                         << ", top " << lazy[i].top << " against " << eager[i].top
                                         << "; screens differ first at " << where;
      }
    }
  }
}

// A range that ends on a first byte is widened to its character's end, which
// the bytes tell: the cells behind it may still carry the flags of what was
// there before an edit.
TEST_F(HexEditClassify, ARangeEndsWithItsLastCharacterWhateverStaleFlagsFollow) {
  struct Case {
    UINT cp;
    std::vector<BYTE> before, typed;  // typed over the first bytes
  };
  const Case cases[] = {
      {932, {0x41, 0x88, 0x9F, 0x41}, {0x88}},              // 88 88 | 9F 41, once 88 9F
      {51932, {0x8F, 0xB0, 0xB0, 0x41}, {0xA4}},            // A4 B0 | B0, once 8F B0 B0
      {65001, {0xE3, 0x81, 0x82, 0x41}, {0xC2, 0xA9}},      // C2 A9 | 82, once E3 81 82
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp);
    ASSERT_TRUE(Host(720, 320));
    Put(u"TextEncode", Var::I4(ENCODE_SJIS));
    Put(u"TextCodePage", Var::I4(static_cast<LONG>(c.cp)));
    SetData(c.before);
    Edit()->ClassifyAll();
    std::vector<CELL> cells(c.typed.begin(), c.typed.end());
    const int n = static_cast<int>(cells.size());
    ASSERT_EQ(Edit()->ReplaceRange(0, cells.data(), n, n, FALSE), n);
    Edit()->ClassifyAgainFrom(Edit()->RestartPoint(0));
    int from = 0, to = 0;
    Edit()->ClassifyRange(from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 1);
    site.Close();
    PumpMessages();
  }
}

// Loading leaves the classification to the rows shown: far into the data
// only a little before the view is classified.
TEST_F(HexEditClassify, LoadingClassifiesOnlyWhatIsShown) {
  ASSERT_TRUE(Host(720, 320));
  // Bytes that are not printable: a classified cell carries the flag.
  std::vector<BYTE> data(4 << 20, 0x01);
  SetData(data);
  EXPECT_LE(Edit()->Typing().ClassifyFrom(), 0x1000);
  // A lone first byte at the end pairs with nothing.
  data.back() = 0x88;
  SetData(data);
  const int n = static_cast<int>(data.size());
  Edit()->GoToOffset(n - 1);
  PumpMessages();
  EXPECT_LE(Edit()->Typing().ClassifyFrom(), 0x1000);
  EXPECT_EQ(ctrl->m_buffer.GetCell(n - 1), 0x0288);
  EXPECT_EQ(ctrl->m_buffer.GetCell(n - 2), 0x0201);
  // Untouched far before the view.
  EXPECT_EQ(ctrl->m_buffer.GetCell(n / 2), 0x0001);
}

}  // namespace

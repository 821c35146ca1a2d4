// The Shift-JIS classification is made as the cells are needed: what the
// editor shows and does with it must be what classifying everything at once
// gives. The same random session (jumps far into the data, caret moves in
// both panes, typing and deleting characters) runs twice, once with the
// whole data classified before every step; screens and states must agree.
#include <functional>
#include <random>
#include <string>

#include "HostedCtrl.h"
#include "ViewScreen.h"

namespace {

// Data with long stretches in which no byte shows where a character starts
// (every byte a possible first and second byte), as well as text and noise.
std::vector<BYTE> Stretches(int n, std::mt19937& rng) {
  std::vector<BYTE> v;
  while (static_cast<int>(v.size()) < n) {
    const int len = 1 + static_cast<int>(rng() % 9000);
    switch (rng() % 3) {
      case 0:
        for (int i = 0; i < len; ++i) v.push_back(rng() % 3 ? 0x88 : 0x9F);
        break;
      case 1: {
        std::vector<BYTE> m = Mixed(len, rng);
        v.insert(v.end(), m.begin(), m.end());
        break;
      }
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
  std::vector<Seen> Session(unsigned seed, const std::vector<BYTE>& data, const std::function<void()>& beforeStep,
                            std::vector<std::string>* pSteps) {
    std::vector<Seen> seen;
    EXPECT_TRUE(Host(720, 320));
    SetData(data);
    std::mt19937 rng(seed);
    for (int step = 0; step < 80; ++step) {
      beforeStep();
      const int n = ctrl->m_buffer.GetLength();
      std::string what;
      switch (rng() % 9) {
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
  std::mt19937 rng(20260602);
  for (int round = 0; round < 2; ++round) {
    const std::vector<BYTE> data = Stretches(300000 + static_cast<int>(rng() % 100000), rng);
    const unsigned seed = rng();
    std::vector<std::string> steps, lazySteps;
    const std::vector<Seen> eager = Session(seed, data, [this] { Edit()->ClassifyAll(); }, &steps);
    const std::vector<Seen> lazy = Session(seed, data, [] {}, &lazySteps);
    ASSERT_EQ(lazy.size(), eager.size());
    for (size_t i = 0; i < eager.size(); ++i) {
      size_t px = 0;
      while (px < eager[i].screen.size() && lazy[i].screen[px] == eager[i].screen[px]) ++px;
      ASSERT_TRUE(lazy[i] == eager[i]) << "round " << round << ", step " << i << ": " << steps[i] << "; caret "
                                       << lazy[i].caret << " against " << eager[i].caret << ", top " << lazy[i].top
                                       << " against " << eager[i].top << "; screens differ from sample " << px;
    }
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

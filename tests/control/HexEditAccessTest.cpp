// The editor window as a screen reader reads it through Qt's accessibility:
// its role, name and description, its text (the rows in view as painted),
// the caret and the selection in that text, what a reader gets for the
// character and the line at an offset, and the window events that tell a
// reader of changes.
#include <algorithm>
#include <random>

#include "HostedCtrl.h"
#include "testkit/JapaneseText.h"
#include "ViewScreen.h"
#include "base/CodePage.h"
#include "ole/InterfacePtr.h"
#include "ole/OleAcc.h"

namespace {

const int h = 15, w = 8, hh = 17;  // the default font

std::vector<BYTE> Counting(int n) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<BYTE>(i);
  return v;
}

std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (char16_t c : text) {
    if (c == u'\n') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

// The rows as a full repaint drew them: each row's address (the control's
// window) and its cells (the editor's texts, in the order of their place),
// trailing blanks dropped; rows without an address were not shown.
std::vector<std::u16string> PaintedRows(const std::vector<UiDrawCall>& edit, const std::vector<UiDrawCall>& frame) {
  std::vector<std::u16string> rows;
  for (int r = 0;; ++r) {
    const UiDrawCall* addr = TextAt(frame, 0, hh + 1 + r * h);
    if (!addr) break;
    std::vector<const UiDrawCall*> cells;
    for (const UiDrawCall& c : edit)
      if ((c.call == "TextOut" || c.call == "TextOutW") && c.pt.y == r * h) cells.push_back(&c);
    std::stable_sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->pt.x < b->pt.x; });
    // Code page 932 text, or UTF-8 of the wide calls.
    std::u16string u = Cp932ToUtf16(addr->text + " ");
    for (const UiDrawCall* c : cells) u += c->call == "TextOut" ? Cp932ToUtf16(c->text) : Utf8ToUtf16(c->text);
    while (!u.empty() && u.back() == u' ') u.pop_back();
    rows.push_back(u);
  }
  return rows;
}

struct WinEventSeen {
  DWORD event;
  LONG idObject;
};
std::vector<WinEventSeen>* g_seen = nullptr;
HWND g_watched = nullptr;

void Record(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG, DWORD, DWORD) {
  if (g_seen && hwnd == g_watched) g_seen->push_back({event, idObject});
}

// Hears the window events of one window while it lives.
class CEventRecorder {
 public:
  explicit CEventRecorder(HWND h) {
    g_seen = &m_seen;
    g_watched = h;
    m_hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &Record, 0, 0, WINEVENT_INCONTEXT);
  }
  ~CEventRecorder() {
    UnhookWinEvent(m_hook);
    g_seen = nullptr;
  }
  // Where the event first came among those heard since the last Take; -1 for never.
  int IndexOf(DWORD event, LONG idObject) const {
    for (size_t i = 0; i < m_seen.size(); ++i)
      if (m_seen[i].event == event && m_seen[i].idObject == idObject) return static_cast<int>(i);
    return -1;
  }
  void Take() { m_seen.clear(); }

 private:
  HWINEVENTHOOK m_hook = nullptr;
  std::vector<WinEventSeen> m_seen;
};

class HexEditAccess : public HostedCtrl {
 protected:
  void Key(UINT vk, UINT mods = 0, const std::u16string& text = u"") {
    PressKey(EditHwnd(), vk, mods, text);
    PumpMessages();
  }
  UiAccessibleInfo Reader() const { return UiGetAccessible(EditHwnd()); }
  std::u16string TextAt(int offset, int boundary, int* start = nullptr, int* end = nullptr) const {
    int s = 0, e = 0;
    std::u16string t = UiGetAccessibleTextAt(EditHwnd(), offset, boundary, &s, &e);
    if (start) *start = s;
    if (end) *end = e;
    return t;
  }
  void ExpectTextAsPainted() {
    std::vector<UiDrawCall> edit, frame;
    Repaint(&edit, &frame);
    EXPECT_EQ(Lines(Reader().text), PaintedRows(edit, frame));
  }
};

const int kRow = 7 + 48 + 16 + 1;  // a full row of 00..3F and its line break
int Hex(int row, int col) { return row * kRow + 7 + 3 * col; }

}  // namespace

TEST_F(HexEditAccess, IsAnEditableTextNamedByItsFormWithThePaneAndModeAsDescription) {
  UiAccessibleInfo a = Reader();
  ASSERT_TRUE(a.valid);
  EXPECT_EQ(a.role, "EditableText");
  EXPECT_TRUE(a.editable);
  EXPECT_TRUE(a.multiLine);
  EXPECT_TRUE(a.hasText);
  // The form in this test gives no name.
  EXPECT_EQ(a.name, u"Tolvar");
  EXPECT_EQ(a.description, u"16進ペイン、挿入");
  site.SetDisplayName("Tolvar1");
  EXPECT_EQ(Reader().name, u"Tolvar1");

  Key(VK_TAB, UI_MOD_CONTROL);
  EXPECT_EQ(Reader().description, u"テキストペイン、挿入");
  Key(VK_INSERT);
  EXPECT_EQ(Reader().description, u"テキストペイン、上書");
  Put(u"ReadOnly", Var::Bool(true));
  a = Reader();
  EXPECT_EQ(a.description, u"テキストペイン、書禁");
  EXPECT_TRUE(a.readOnly);
  EXPECT_FALSE(a.editable);
}

TEST_F(HexEditAccess, TextIsTheRowsInViewAsPainted) {
  std::mt19937 rng(20261230);
  for (LONG enc : {ENCODE_SJIS, ENCODE_ANSI, ENCODE_NONE}) {
    Put(u"TextEncode", Var::I4(enc));
    for (int n : {0, 15, 16, 100, 700}) {
      SCOPED_TRACE(testing::Message() << "encoding " << enc << ", " << n << " bytes");
      SetData(Mixed(n, rng));
      ExpectTextAsPainted();
      // Scrolled toward the end: the rows the view shows then, down to the end position's row.
      UiSendWheel(EditHwnd(), 120, 20, 20, 0);
      PumpMessages();
      ExpectTextAsPainted();
    }
  }
  // The other code pages of the multi-byte mode: prose with a random byte in
  // every 23, so that invalid sequences are among its characters.
  Put(u"TextEncode", Var::I4(ENCODE_SJIS));
  for (LONG cp : {51932, 65001}) {
    Put(u"TextCodePage", Var::I4(cp));
    const std::string prose = IconvFromUtf8(IconvName(static_cast<UINT>(cp)), U8(kJapaneseProse) + U8(kJis0212));
    ASSERT_FALSE(prose.empty());
    for (int n : {15, 100, 700}) {
      SCOPED_TRACE(testing::Message() << "code page " << cp << ", " << n << " bytes");
      std::vector<BYTE> data;
      for (int i = 0; i < n; ++i)
        data.push_back(i % 23 == 22 ? static_cast<BYTE>(rng()) : static_cast<BYTE>(prose[static_cast<size_t>(i) % prose.size()]));
      SetData(data);
      ExpectTextAsPainted();
      UiSendWheel(EditHwnd(), 120, 20, 20, 0);
      PumpMessages();
      ExpectTextAsPainted();
    }
  }
}

TEST_F(HexEditAccess, FirstRowReadsAddressBytesAndText) {
  SetData(Counting(64));
  std::vector<std::u16string> lines = Lines(Reader().text);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], u"000000 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ................");
  EXPECT_EQ(lines[3], u"000030 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 0123456789:;<=>?");
  // The end position has a row of its own, with its address only.
  EXPECT_EQ(lines[4], u"000040");
}

TEST_F(HexEditAccess, CaretStandsAtTheCaretsCellAndItsCharacterReadsAsTheByte) {
  SetData(Counting(64));
  struct Case {
    const char* what;
    std::vector<UINT> keys;  // with Ctrl+Tab as VK_TAB | 0x10000
    int caret;
    std::u16string character;
  } cases[] = {
      {"start", {}, Hex(0, 0), u"000000 00 ."},
      {"low digit", {VK_RIGHT}, Hex(0, 0) + 1, u"000000 00 ."},
      {"next byte", {VK_RIGHT, VK_RIGHT}, Hex(0, 1), u"000001 01 ."},
      {"next row", {VK_DOWN}, Hex(1, 0), u"000010 10 ."},
      {"printable byte", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT}, Hex(3, 1), u"000031 31 1"},
      {"text pane", {VK_TAB | 0x10000}, 7 + 48, u"000000 00 ."},
      {"text pane, next byte", {VK_TAB | 0x10000, VK_RIGHT}, 7 + 48 + 1, u"000001 01 ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new control each time: new data would keep the pane.
    site.Close();
    ASSERT_TRUE(Host(400, 200));
    SetData(Counting(64));
    for (UINT k : c.keys) Key(k & 0xFFFF, (k & 0x10000) ? UI_MOD_CONTROL : 0);
    UiAccessibleInfo a = Reader();
    EXPECT_EQ(a.caret, c.caret);
    int s = -1, e = -1;
    EXPECT_EQ(TextAt(a.caret, 0, &s, &e), c.character);
    EXPECT_LE(s, a.caret);
    EXPECT_GT(e, a.caret);
    // The line at the caret is its row, with the line break.
    std::u16string line = TextAt(a.caret, 4, &s, &e);
    EXPECT_EQ(line, Lines(a.text)[static_cast<size_t>(a.caret / kRow)] + u"\n");
    EXPECT_EQ(s, a.caret / kRow * kRow);
  }
}

TEST_F(HexEditAccess, ByteReadsWithItsDoubleByteCharacterAndWithoutATextPane) {
  SetData({0x41, 0x82, 0xA0, 0x42});
  // The blank cells beyond the data stand between the panes, as on the screen.
  EXPECT_EQ(Lines(Reader().text)[0], u"000000 41 82 A0 42" + std::u16string(37, u' ') + u"A\u3042B");
  Key(VK_RIGHT), Key(VK_RIGHT);
  EXPECT_EQ(TextAt(Reader().caret, 0), u"000001 82 \u3042");
  // On the character's second byte it is still that character.
  EXPECT_EQ(TextAt(Hex(0, 2), 0), u"000002 A0 \u3042");
  Put(u"TextEncode", Var::I4(ENCODE_NONE));
  EXPECT_EQ(Lines(Reader().text)[0], u"000000 41 82 A0 42");
  EXPECT_EQ(TextAt(Hex(0, 1), 0), u"000001 82");
  // Off the cells a character is itself.
  EXPECT_EQ(TextAt(2, 0), u"0");
}

TEST_F(HexEditAccess, SelectionIsTheSelectedCellsOfTheCaretsPane) {
  SetData(Counting(64));
  EXPECT_EQ(Reader().selections, 0);
  ASSERT_EQ(Disp().Call(u"Select", {Var::I4(1), Var::I4(19)}).hr, S_OK);
  PumpMessages();
  UiAccessibleInfo a = Reader();
  ASSERT_EQ(a.selections, 1);
  EXPECT_EQ(a.selStart, Hex(0, 1));
  EXPECT_EQ(a.selEnd, Hex(1, 2) + 2);
  Key(VK_TAB, UI_MOD_CONTROL);
  a = Reader();
  ASSERT_EQ(a.selections, 1);
  EXPECT_EQ(a.selStart, 7 + 48 + 1);
  EXPECT_EQ(a.selEnd, kRow + 7 + 48 + 3);
}

TEST_F(HexEditAccess, CaretOutOfViewHasNoOffset) {
  SetData(Counting(1024));
  for (int i = 0; i < 6; ++i) UiSendWheel(EditHwnd(), 120, 20, 20, 0);
  PumpMessages();
  UiAccessibleInfo a = Reader();
  EXPECT_EQ(a.caret, -1);
  EXPECT_EQ(Lines(a.text)[0].substr(0, 6), u"0000C0");
}

TEST_F(HexEditAccess, CaretMovesScrollsEditsAndPanesAreToldToReaders) {
  SetData(Counting(1024));
  CEventRecorder events(EditHwnd());
  Key(VK_RIGHT);
  EXPECT_GE(events.IndexOf(EVENT_OBJECT_LOCATIONCHANGE, OBJID_CARET), 0);
  EXPECT_EQ(events.IndexOf(EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT), -1);

  events.Take();
  Key('4', 0, u"4");
  const int changed = events.IndexOf(EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT);
  ASSERT_GE(changed, 0);
  // The change first, then where the caret went.
  EXPECT_GT(events.IndexOf(EVENT_OBJECT_LOCATIONCHANGE, OBJID_CARET), changed);

  events.Take();
  UiSendWheel(EditHwnd(), 120, 20, 20, 0);
  PumpMessages();
  EXPECT_GE(events.IndexOf(EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT), 0);

  events.Take();
  Key(VK_RIGHT, UI_MOD_SHIFT);
  EXPECT_GE(events.IndexOf(EVENT_OBJECT_TEXTSELECTIONCHANGED, OBJID_CLIENT), 0);

  events.Take();
  Key(VK_TAB, UI_MOD_CONTROL);
  EXPECT_GE(events.IndexOf(EVENT_OBJECT_DESCRIPTIONCHANGE, OBJID_CLIENT), 0);
  events.Take();
  Key(VK_INSERT);
  EXPECT_GE(events.IndexOf(EVENT_OBJECT_DESCRIPTIONCHANGE, OBJID_CLIENT), 0);
}

TEST_F(HexEditAccess, ObjectOutlivingTheEditorAnswersNothing) {
  CInterfacePtr<IAccessible> acc;
  ASSERT_EQ(AccessibleObjectFromWindow(EditHwnd(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, acc.Out()),
            S_OK);
  CInterfacePtr<IAccessibleText> text;
  ASSERT_EQ(acc->QueryInterface(IID_IAccessibleText, text.Out()), S_OK);
  long n = 0;
  EXPECT_EQ(text->get_nCharacters(&n), S_OK);
  EXPECT_GT(n, 0);
  site.Close();
  PumpMessages();
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  BSTR name = nullptr;
  EXPECT_EQ(acc->get_accName(self, &name), E_FAIL);
  EXPECT_EQ(name, nullptr);
  long caret = 0;
  EXPECT_EQ(text->get_caretOffset(&caret), E_FAIL);
}

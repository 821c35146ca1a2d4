// The context menu and the shortcut keys over every combination of the
// editor's state: which items are greyed, which keys are swallowed and what
// each one does, through a right click and through the control's key path.
#include <algorithm>
#include <cstdint>
#include <map>

#include "EditorStates.h"
#include "HostedCtrl.h"
#include "res/TolvarRes.h"
#include "shell/TolvarModule.h"
#include "testkit/DialogDriver.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

// The menu as the user sees it, what a screen reader is told of each item
// (its name without the key, the key as its binding), and when it is enabled.
struct Item {
  // Zero marks a separator row. Such a row has null in its other fields, so the id must be tested
  // before the texts or the predicate are used.
  UINT id;
  const char* text;
  const char16_t* readerName;
  const char16_t* readerKey;
  // A plain function pointer, so the lambdas in the table can capture nothing and must decide from
  // the State they are given.
  bool (*enabled)(const State&);
};
bool Always(const State&) { return true; }
// Rows stand in the order the menu shows them, separators included, because the greying test
// compares row i with shown item i. The reader's name drops the ampersand and everything from the
// tab on: "切り取り(&X)\tCtrl+X" is read as "切り取り(X)" with the key "Ctrl+X". The predicates are also
// the expected result for the shortcut keys, so changing one changes both tests.
const Item kItems[] = {
    {ID_EDIT_UNDO, "元に戻す(&U)\tCtrl+U", u"元に戻す(U)", u"Ctrl+U", [](const State& s) { return s.undo && !s.ro; }},
    {ID_EDIT_REDO, "やり直し(&R)\tCtrl+R", u"やり直し(R)", u"Ctrl+R", [](const State& s) { return s.redo && !s.ro; }},
    {0, nullptr, nullptr, nullptr, nullptr},
    {ID_EDIT_CUT, "切り取り(&X)\tCtrl+X", u"切り取り(X)", u"Ctrl+X", [](const State& s) { return s.sel && !s.ro; }},
    {ID_EDIT_COPY, "ｺﾋﾟｰ(&C)\tCtrl+C", u"ｺﾋﾟｰ(C)", u"Ctrl+C", [](const State& s) { return s.sel; }},
    {ID_DUMP_COPY, "ﾀﾞﾝﾌﾟｺﾋﾟｰ(&D)\tCtrl+D", u"ﾀﾞﾝﾌﾟｺﾋﾟｰ(D)", u"Ctrl+D", [](const State& s) { return s.sel; }},
    {ID_EDIT_PASTE, "貼り付け(&V)\tCtrl+V", u"貼り付け(V)", u"Ctrl+V",
     [](const State& s) { return s.clip && !s.ro; }},
    {0, nullptr, nullptr, nullptr, nullptr},
    {ID_EDIT_FIND, "検索(&F)\tCtrl+F", u"検索(F)", u"Ctrl+F", Always},
    {ID_FIND_NEXT, "次へ検索（↓）(&N)\tF3", u"次へ検索（↓）(N)", u"F3", [](const State& s) { return s.search; }},
    {ID_FIND_PREV, "前へ検索（↑）(&B)\tShift+F3", u"前へ検索（↑）(B)", u"Shift+F3",
     [](const State& s) { return s.search; }},
    {0, nullptr, nullptr, nullptr, nullptr},
    {ID_GO_TOP, "先頭へ(&T)\tCtrl+T", u"先頭へ(T)", u"Ctrl+T", Always},
    {ID_GO_END, "最後へ(&E)\tCtrl+B", u"最後へ(E)", u"Ctrl+B", Always},
    {ID_GO_ADDRESS, "アドレスへ(&J)\tCtrl+J", u"アドレスへ(J)", u"Ctrl+J", Always},
    {0, nullptr, nullptr, nullptr, nullptr},
    {ID_EDIT_REPLACE, "置換(&L)\tF5", u"置換(L)", u"F5", [](const State& s) { return !s.ro; }},
    {0, nullptr, nullptr, nullptr, nullptr},
    {ID_SELECT_ALL, "全てを選択(&A)\tCtrl+A", u"全てを選択(A)", u"Ctrl+A", Always},
    {ID_SELECT_ADDRESS, "ｱﾄﾞﾚｽ指定選択(&Z)\tCtrl+L", u"ｱﾄﾞﾚｽ指定選択(Z)", u"Ctrl+L", Always},
    {0, nullptr, nullptr, nullptr, nullptr},
    {ID_SWITCH_PANE, "入力切り替え(&M)\tCtrl+TAB", u"入力切り替え(M)", u"Ctrl+TAB",
     [](const State& s) { return !s.noText; }},
};

// The search byte 0x42 stands at 1 and at 5, one on each side of the caret that Establish leaves
// at 3. A search down therefore ends on [5,6) and a search up on [1,2), and the two can't be
// confused.
const BYTE kData[] = {0x30, 0x42, 0x32, 0x33, 0x34, 0x42, 0x36, 0x37};
// An int, so that it compares directly with caret and anchor positions; 8 is the position after
// the last byte.
constexpr int kLen = sizeof kData;

// What the editor looks like before and after a key.
struct Snapshot {
  std::vector<BYTE> data;
  int anchor, caret, undo, redo, dialogs, searchDir;
  BOOL textPane;
  std::string clipText;
  bool clipPrivate;
};

// Fixture for driving one editor through many states. A test calls Establish, takes a Snapshot,
// acts, and takes another; what the action did is read from the difference between the two.
class ContextMenu : public HostedCtrl {
 protected:
  CDialogDriver driver;
  CMessageBoxRecorder boxes{IDOK};
  int nDialogs = 0;

  // Builds the whole state anew, whatever the previous round left behind, so that rounds can
  // follow each other on one control. The order matters: the edits that fill the history need a
  // writable editor, so ReadOnly is cleared first and gets its wanted value only near the end.
  void Establish(const State& s) {
    Put(u"ReadOnly", Var::Bool(false));
    Put(u"TextEncode", Var::I4(s.noText ? ENCODE_NONE : ENCODE_SJIS));
    SetData(std::vector<BYTE>(kData, kData + kLen));
    CELL c = 0x39;
    // One edit serves undo alone or redo alone, and both together need two. With both set, cells 7
    // and 6 are edited and the last edit is undone, leaving one step each way; with redo alone,
    // the single edit is undone and nothing is left to undo. Cells 6 and 7 are used because they
    // hold no search byte.
    if (s.undo || s.redo) {
      ASSERT_EQ(Edit()->ReplaceRange(7, &c, 1, 1, TRUE), 1);
    }
    if (s.undo && s.redo) {
      ASSERT_EQ(Edit()->ReplaceRange(6, &c, 1, 1, TRUE), 1);
    }
    if (s.redo) Edit()->Undo();
    // Checks the history that was built before any test relies on it, so that a wrong setup is not
    // mistaken for a wrong menu or key.
    ASSERT_EQ(Edit()->CanUndo() != 0, s.undo);
    ASSERT_EQ(Edit()->CanRedo() != 0, s.redo);
    // An earlier round may have ended in the text pane, for instance after Ctrl+Tab; each round
    // has to start from the same one.
    if (Edit()->View().IsTextPane()) Edit()->SwitchPane();
    // Either cell 2 alone is selected, or nothing is and the caret stands at 3. The caret is at 3
    // both ways, so the expected search hits don't depend on the selection.
    Edit()->SetSel(s.sel ? 2 : 3, 3, TRUE);
    const BYTE find = 0x42;
    // Length 0 stands for having no search data. The direction is put back to 0 below, so that a 1
    // seen after Shift+F3 can only come from that key.
    Edit()->Search().SetData(&find, s.search ? 1 : 0);
    Edit()->Search().SetBinary(TRUE);
    Edit()->Search().SetDirection(0);
    std::string text = "AB";
    // The text is offered as another program's, without the editor's private format. The copy and
    // cut checks depend on this: finding the private format afterwards shows that the control
    // wrote it.
    UiSetClipboardAsOtherProgram({}, s.clip ? &text : nullptr);
    Put(u"ReadOnly", Var::Bool(s.ro));
    ::SetFocus(EditHwnd());
    PumpMessages();
  }

  Snapshot Take() {
    Snapshot n;
    n.data.resize(static_cast<size_t>(ctrl->m_buffer.GetLength()));
    // An empty vector's data() may be null, so nothing is copied when the buffer is empty.
    if (!n.data.empty()) ctrl->m_buffer.CopyOut(0, static_cast<int>(n.data.size()), n.data.data());
    n.anchor = Edit()->View().Anchor();
    n.caret = Edit()->View().Caret();
    n.undo = Edit()->CanUndo();
    n.redo = Edit()->CanRedo();
    n.dialogs = driver.Answered();
    n.searchDir = Edit()->Search().Direction();
    n.textPane = Edit()->View().IsTextPane();
    n.clipPrivate = IsClipboardFormatAvailable(BinEditClipFormat()) != FALSE;
    n.clipText.clear();
    // If the clipboard can't be opened or holds no text, clipText stays empty. The handle belongs
    // to the clipboard, so it is unlocked but not freed.
    if (OpenClipboard(nullptr)) {
      if (HANDLE h = GetClipboardData(CF_TEXT)) {
        n.clipText = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
      }
      CloseClipboard();
    }
    return n;
  }

  // A key down as the host's loop takes it: offered to the control's
  // PreTranslateMessage chain, dispatched when not consumed; then released.
  bool Press(UINT vk, UINT mods) {
    // Queued before the key goes out, because a modal dialog holds up the key press until it is
    // closed. Cancelling leaves the count of answered dialogs as the trace of a key that opens
    // one.
    driver.Queue([](HWND dlg) { ClickDlgButton(dlg, IDCANCEL); });
    return PressOffered(vk, mods, [](MSG& m) { return AfxPreTranslateMessage(&m) != FALSE; });
  }
};

TEST_F(ContextMenu, GreyingFollowsTheStateAndTheTextsAreExact) {
  CMenuRecorder menus;
  for (const State& s : AllStates()) {
    SCOPED_TRACE(Describe(s));
    Establish(s);
    Snapshot before = Take();
    // A right click inside the selection (cell 2, first row).
    const int x = 2 * 3 * ctrl->m_nCharWidth + ctrl->m_nCharWidth, y = ctrl->m_nLineHeight / 2;
    size_t n = menus.Menus().size();
    // The right button goes down and comes up at the same point; the second call no longer carries
    // MK_RBUTTON.
    UiSendMouse(EditHwnd(), 1, 2, x, y, MK_RBUTTON, 0);
    UiSendMouse(EditHwnd(), 2, 2, x, y, 0, 0);
    PumpMessages();
    // Exactly one new menu, which also guarantees that back() below is this round's menu and not
    // an older one.
    ASSERT_EQ(menus.Menus().size(), n + 1);
    const std::vector<UiMenuItem>& shown = menus.Menus().back();
    // Has to stop the test on a mismatch, since the loop uses the same index into kItems.
    ASSERT_EQ(shown.size(), std::size(kItems));
    for (size_t i = 0; i < shown.size(); ++i) {
      const Item& want = kItems[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(shown[i].separator, want.id == 0);
      if (want.id == 0) continue;
      EXPECT_EQ(shown[i].id, want.id);
      EXPECT_EQ(shown[i].text, want.text);
      EXPECT_EQ(shown[i].readerName, want.readerName);
      EXPECT_EQ(shown[i].readerKey, want.readerKey);
      EXPECT_EQ(shown[i].enabled, want.enabled(s));
    }
    // Neither the click nor the dismissed menu changed anything.
    Snapshot after = Take();
    EXPECT_EQ(after.anchor, before.anchor);
    EXPECT_EQ(after.caret, before.caret);
    EXPECT_EQ(after.data, before.data);
  }
}

// Only the sign of TextEncode says whether there is a text pane to switch to.
TEST_F(ContextMenu, SwitchPaneIsGreyedForEveryNegativeTextEncode) {
  CMenuRecorder menus;
  // Covers values on both sides of zero, including ones without a name here and the lowest a LONG
  // can hold, so a comparison with ENCODE_NONE alone would not pass.
  for (LONG enc : std::initializer_list<LONG>{ENCODE_SJIS, ENCODE_ANSI, 5, ENCODE_NONE, -2, -3, INT32_MIN}) {
    SCOPED_TRACE(enc);
    Put(u"TextEncode", Var::I4(enc));
    size_t n = menus.Menus().size();
    UiSendMouse(EditHwnd(), 1, 2, 10, 10, MK_RBUTTON, 0);
    UiSendMouse(EditHwnd(), 2, 2, 10, 10, 0, 0);
    PumpMessages();
    ASSERT_EQ(menus.Menus().size(), n + 1);
    const std::vector<UiMenuItem>& shown = menus.Menus().back();
    // Found by id and not by position, so this test doesn't depend on the menu's layout.
    auto it = std::find_if(shown.begin(), shown.end(), [](const UiMenuItem& m) { return m.id == ID_SWITCH_PANE; });
    ASSERT_NE(it, shown.end());
    EXPECT_EQ(it->enabled, enc >= 0);
  }
}

TEST_F(ContextMenu, ShortcutsAreSwallowedAndRunOnlyWhenTheirItemIsEnabled) {
  const UINT C = UI_MOD_CONTROL, S = UI_MOD_SHIFT;
  struct Key {
    const char* name;
    UINT vk, mods;
    UINT item;  // the menu item whose greying rules the key, 0 for none
    // Whether the key did its command, from the snapshots around it.
    bool (*did)(const Snapshot& b, const Snapshot& a);
  };
  // Each check must come out false when the key does nothing, since it is compared with the
  // greying in both directions. The start state sees to that: undo and redo counts go from 1 to 0
  // but can't fall from 0, a cut takes 8 bytes to 7, and the caret starts at 3, which is no key's
  // target.
  const Key keys[] = {
      {"Ctrl+U", 'U', C, ID_EDIT_UNDO, [](const Snapshot& b, const Snapshot& a) { return a.undo == b.undo - 1; }},
      {"Ctrl+R", 'R', C, ID_EDIT_REDO, [](const Snapshot& b, const Snapshot& a) { return a.redo == b.redo - 1; }},
      {"Ctrl+X", 'X', C, ID_EDIT_CUT,
       [](const Snapshot& b, const Snapshot& a) { return a.data.size() == b.data.size() - 1 && a.clipPrivate; }},
      {"Ctrl+C", 'C', C, ID_EDIT_COPY,
       [](const Snapshot& b, const Snapshot& a) { return a.data == b.data && a.clipPrivate; }},
      {"Ctrl+Shift+C", 'C', C | S, ID_EDIT_COPY,
       [](const Snapshot& b, const Snapshot& a) { return a.data == b.data && a.clipPrivate; }},
      {"Ctrl+D", 'D', C, ID_DUMP_COPY,
       [](const Snapshot& b, const Snapshot& a) { return a.clipText != b.clipText && !a.clipText.empty(); }},
      {"Ctrl+V", 'V', C, ID_EDIT_PASTE, [](const Snapshot& b, const Snapshot& a) { return a.data != b.data; }},
      {"Ctrl+F", 'F', C, ID_EDIT_FIND, [](const Snapshot& b, const Snapshot& a) { return a.dialogs == b.dialogs + 1; }},
      {"Ctrl+J", 'J', C, ID_GO_ADDRESS,
       [](const Snapshot& b, const Snapshot& a) { return a.dialogs == b.dialogs + 1; }},
      {"Ctrl+L", 'L', C, ID_SELECT_ADDRESS,
       [](const Snapshot& b, const Snapshot& a) { return a.dialogs == b.dialogs + 1; }},
      {"F5", VK_F5, 0, ID_EDIT_REPLACE, [](const Snapshot& b, const Snapshot& a) { return a.dialogs == b.dialogs + 1; }},
      {"F3", VK_F3, 0, ID_FIND_NEXT,
       [](const Snapshot&, const Snapshot& a) { return a.anchor == 5 && a.caret == 6 && a.searchDir == 0; }},
      {"Shift+F3", VK_F3, S, ID_FIND_PREV,
       [](const Snapshot&, const Snapshot& a) { return a.anchor == 1 && a.caret == 2 && a.searchDir == 1; }},
      // Going to the top or the end keeps a selection's anchor.
      {"Ctrl+T", 'T', C, ID_GO_TOP,
       [](const Snapshot& b, const Snapshot& a) { return a.caret == 0 && a.anchor == (b.anchor != b.caret ? b.anchor : 0); }},
      {"Ctrl+B", 'B', C, ID_GO_END,
       [](const Snapshot& b, const Snapshot& a) {
         // With cell 2 selected the result is anchor 2 and caret 8; without a selection both are
         // 8.
         return a.caret == kLen && a.anchor == (b.anchor != b.caret ? b.anchor : kLen);
       }},
      {"Ctrl+A", 'A', C, ID_SELECT_ALL,
       [](const Snapshot&, const Snapshot& a) { return a.anchor == 0 && a.caret == kLen; }},
      {"Ctrl+Tab", VK_TAB, C, ID_SWITCH_PANE,
       [](const Snapshot& b, const Snapshot& a) { return a.textPane != b.textPane; }},
  };
  // The pointers refer to the constant table, which outlives the map. A key that names an id
  // missing from kItems makes at() throw below.
  std::map<UINT, const Item*> items;
  for (const Item& it : kItems)
    if (it.id) items[it.id] = &it;
  for (const State& s : AllStates()) {
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(k.name) + " " + Describe(s));
      // Repeated for every key, since the one before may have changed the data, the history, the
      // pane or the clipboard.
      Establish(s);
      Snapshot before = Take();
      EXPECT_TRUE(Press(k.vk, k.mods)) << "swallowed whether or not it runs";
      Snapshot after = Take();
      // An equality and not an implication: an enabled key must do its command, and a disabled one
      // must leave no sign of it.
      EXPECT_EQ(k.did(before, after), items.at(k.item)->enabled(s));
    }
  }
  EXPECT_EQ(driver.LeftOpen(), 0);
}

TEST_F(ContextMenu, KeysOutsideTheTableAreLeftToTheContainer) {
  const UINT C = UI_MOD_CONTROL, S = UI_MOD_SHIFT;
  const struct {
    const char* name;
    UINT vk, mods;
    bool consumed;
  } keys[] = {
      {"Ctrl+Z", 'Z', C, false},         {"Ctrl+Y", 'Y', C, false},     {"Ctrl+H", 'H', C, false},
      {"Ctrl+S", 'S', C, false},         {"Home", VK_HOME, 0, false},   {"End", VK_END, 0, false},
      {"Insert", VK_INSERT, 0, false},   {"Backspace", VK_BACK, 0, false}, {"Enter", VK_RETURN, 0, false},
      {"A", 'A', 0, false},              {"Tab", VK_TAB, 0, false},     {"Ctrl+Home", VK_HOME, C, false},
      {"Ctrl+Shift+Left", VK_LEFT, C | S, true}, {"Shift+Down", VK_DOWN, S, true}, {"Esc", VK_ESCAPE, 0, true},
      {"Ctrl+Page Down", VK_NEXT, C, true},      {"Delete", VK_DELETE, 0, true},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    // Writable, no selection, no search, no history, a text pane present and an empty clipboard.
    // Set again for each key because consumed ones such as Delete or Shift+Down may alter the data
    // or the selection.
    Establish({false, false, false, false, false, false, false});
    EXPECT_EQ(Press(k.vk, k.mods), k.consumed);
  }
}

TEST_F(ContextMenu, ChosenItemsRunTheirCommandsAndTheMenuFollowsPopupMenu) {
  CMenuRecorder menus;
  // Cell 2 is selected and 0x42 is the search byte, searching down.
  Establish({false, true, true, false, false, false, false});
  auto rightClick = [&](int x, int y) {
    UiSendMouse(EditHwnd(), 1, 2, x, y, MK_RBUTTON, 0);
    UiSendMouse(EditHwnd(), 2, 2, x, y, 0, 0);
    PumpMessages();
  };
  // Copy from the menu copies the existing selection.
  menus.QueueAnswer(ID_EDIT_COPY);
  rightClick(300, 30);  // outside the selection
  EXPECT_EQ(Edit()->View().Anchor(), 2);
  EXPECT_EQ(Edit()->View().Caret(), 3);
  std::string block;
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(BinEditClipFormat());
  ASSERT_NE(h, nullptr);
  // The size is passed explicitly because the block contains zero bytes, at which a C string would
  // end.
  block.assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  CloseClipboard();
  // Four bytes holding the length 1, lowest byte first, then the selected cell 2, which is 0x32.
  // The literal needs its length of 5 for the same zero bytes.
  EXPECT_EQ(block, std::string("\x01\x00\x00\x00\x32", 5));
  // The menu opens where the button went up, in screen coordinates.
  POINT at{300, 30};
  ClientToScreen(EditHwnd(), &at);
  EXPECT_EQ(menus.Points().back().x, at.x);
  EXPECT_EQ(menus.Points().back().y, at.y);

  // The rows run one after another on the same editor, so each expects what the one before left.
  // Select all gives 0 to 8; going to the top keeps anchor 0 and so collapses the selection; only
  // then does going to the end give 8 and 8. Searching up from there hits [5,6), and searching
  // down from that hit wraps round to [1,2). Reordering rows changes the expected values.
  const struct {
    UINT id;
    int anchor, caret, dir;
  } routes[] = {
      {ID_SELECT_ALL, 0, kLen, 0}, {ID_GO_TOP, 0, 0, 0},     {ID_GO_END, kLen, kLen, 0},
      {ID_FIND_PREV, 5, 6, 1},     {ID_FIND_NEXT, 1, 2, 0},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.id);
    menus.QueueAnswer(r.id);
    rightClick(10, 10);
    EXPECT_EQ(Edit()->View().Anchor(), r.anchor);
    EXPECT_EQ(Edit()->View().Caret(), r.caret);
    EXPECT_EQ(Edit()->Search().Direction(), r.dir);
  }
  menus.QueueAnswer(ID_SWITCH_PANE);
  rightClick(10, 10);
  EXPECT_TRUE(Edit()->View().IsTextPane());
  for (UINT id : {ID_EDIT_FIND, ID_EDIT_REPLACE, ID_GO_ADDRESS, ID_SELECT_ADDRESS}) {
    driver.Queue([](HWND dlg) { ClickDlgButton(dlg, IDCANCEL); });
    menus.QueueAnswer(id);
    rightClick(10, 10);
  }
  EXPECT_EQ(driver.Answered(), 4);
  // In the order of the ids in the loop above.
  const std::deque<std::string> captions = {"検索", "置換", "ジャンプ", "選択"};
  EXPECT_EQ(driver.Captions(), captions);

  // Without PopupMenu a right click shows nothing; the keys still work.
  size_t n = menus.Menus().size();
  Put(u"PopupMenu", Var::Bool(false));
  rightClick(10, 10);
  EXPECT_EQ(menus.Menus().size(), n);
  Edit()->SetSel(1, 3, TRUE);
  EXPECT_TRUE(Press('C', UI_MOD_CONTROL));
  ASSERT_TRUE(OpenClipboard(nullptr));
  h = GetClipboardData(BinEditClipFormat());
  ASSERT_NE(h, nullptr);
  // Four bytes of length and the two selected cells, 1 and 2. The earlier copy gave 5 bytes, so
  // this can't be its leftover.
  EXPECT_EQ(GlobalSize(h), 6u);
  CloseClipboard();
  Put(u"PopupMenu", Var::Bool(true));
  rightClick(10, 10);
  // One more than before PopupMenu was turned off: the property takes effect again at once, and
  // the click made meanwhile opens nothing late.
  EXPECT_EQ(menus.Menus().size(), n + 1);
}

TEST_F(ContextMenu, TheMenuKeyAndShiftF10OpenItAtTheTopLeftCorner) {
  CMenuRecorder menus;
  Establish({false, false, false, false, false, false, false});
  POINT corner{0, 0};
  // The recorder keeps screen coordinates, so the client area's origin is converted before
  // comparing.
  ClientToScreen(EditHwnd(), &corner);
  const struct {
    UINT vk, mods;
  } keys[] = {{VK_APPS, 0}, {VK_F10, UI_MOD_SHIFT}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.vk);
    size_t n = menus.Menus().size();
    PressKey(EditHwnd(), k.vk, k.mods);
    PumpMessages();
    // Counted after the messages are pumped, so a second menu raised by a later message of the
    // same press would show up here.
    ASSERT_EQ(menus.Menus().size(), n + 1) << "one menu a press";
    EXPECT_EQ(menus.Points().back().x, corner.x);
    EXPECT_EQ(menus.Points().back().y, corner.y);
  }
}

}  // namespace

// The controls behind their handles: edit fields, combo boxes with their edit
// field, buttons; their messages, limits and notifications.
#include <cstring>

#include "DialogFixture.h"
#include "base/GlobalMem.h"

namespace {

// The dialog procedure is a plain function without access to the fixture, so it reaches the
// running test's list through this pointer. While it is null, commands are not recorded.
std::vector<std::pair<int, int>>* g_commands;

// Notes each WM_COMMAND as control id and notification code, then returns FALSE so that the
// command still counts as unhandled. TRUE for WM_INITDIALOG lets the system set the initial focus.
INT_PTR RecordingProc(HWND, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && g_commands) g_commands->push_back({LOWORD(wp), HIWORD(wp)});
  return FALSE;
}

class ControlTest : public DialogTest {
 protected:
  std::vector<std::pair<int, int>> commands;
  // Opens a modeless dialog and empties the list once the opening messages are through, so that
  // Count() sees only what the test causes afterwards. A second Open() in one test also discards
  // what the first dialog recorded.
  HWND Open(WORD id) {
    g_commands = &commands;
    HWND h = CreateDialogParamA(nullptr, MAKEINTRESOURCE(id), nullptr, &RecordingProc, 0);
    EXPECT_TRUE(h);
    ShowWindow(h, SW_SHOW);
    PumpDialogMessages();
    commands.clear();
    return h;
  }
  // The pointer is dropped first, so that notifications during the base class's clean-up are not
  // recorded and it does not outlive the list.
  void TearDown() override {
    g_commands = nullptr;
    DialogTest::TearDown();
  }
  int Count(int id, int code) const {
    int n = 0;
    for (auto& c : commands) n += c.first == id && c.second == code;
    return n;
  }
};

// Refuses "g" before the combo box's edit field sees it, as the hexadecimal
// search boxes do, and notes where the characters were going.
class CFilterCombo : public CComboBox {
 public:
  std::vector<HWND> targets;
  // A nonzero result means the message is used up and is not dispatched. Other characters return
  // FALSE and go on to the edit field.
  BOOL PreTranslateMessage(MSG* p) override {
    if (p->message != WM_CHAR) return CComboBox::PreTranslateMessage(p);
    targets.push_back(p->hwnd);
    return p->wParam == 'g';
  }
};

class CFindDlg : public CDialog {
 public:
  CFindDlg() : CDialog(IDD_FIND) {}
  CFilterCombo m_boxHex;
  CComboBox m_boxText;
  // The starting values are chosen to be told apart later: m_bWithin begins checked, so one click
  // must bring it to 0.
  int m_nType = 0;
  int m_bWithin = 1;
  // Runs in both directions: it fills the controls when the dialog starts and reads them back on
  // UpdateData(TRUE). DDX_Control ties box 1056 to CFilterCombo, without which its
  // PreTranslateMessage would not be called.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 1058, m_boxText);
    DDX_Control(pDX, 1056, m_boxHex);
    DDX_Radio(pDX, 1028, m_nType);
    DDX_Check(pDX, 1055, m_bWithin);
  }
};

}  // namespace

TEST_F(ControlTest, ComboEditSelectionCountsBytes) {
  HWND h = Open(IDD_FIND);
  HWND box = GetDlgItem(h, 1056);
  SetWindowTextA(box, "日本abc");
  // Two bytes for each of the two kanji and three for "abc" make 7, so the selection from 2 to 4
  // below is exactly the second kanji.
  EXPECT_EQ(GetWindowTextLengthA(box), 7);
  SendMessageA(box, CB_SETEDITSEL, 0, MAKELPARAM(2, 4));
  LRESULT sel = SendMessageA(box, CB_GETEDITSEL, 0, 0);
  EXPECT_EQ(LOWORD(sel), 2);
  EXPECT_EQ(HIWORD(sel), 4);
  DWORD s = 0, e = 0;
  // The return value packs both ends into 16-bit halves; the pointer form delivers them as full
  // DWORDs and must agree.
  SendMessageA(box, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(s, 2u);
  EXPECT_EQ(e, 4u);
  // Both ends at one place: the caret there, nothing selected.
  SendMessageA(box, CB_SETEDITSEL, 0, MAKELPARAM(5, 5));
  sel = SendMessageA(box, CB_GETEDITSEL, 0, 0);
  EXPECT_EQ(LOWORD(sel), 5);
  EXPECT_EQ(HIWORD(sel), 5);
  SetFocus(box);
  PumpDialogMessages();
  // Byte 5 lies after the two kanji (4 bytes) and the "a", so the X goes in before "bc" and the
  // text grows to 8 bytes.
  PressDialogKey(box, 'X', UI_MOD_SHIFT, u"X");
  EXPECT_EQ(ControlText(box), "日本aXbc");
  // To the end with -1.
  SendMessageA(box, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  sel = SendMessageA(box, CB_GETEDITSEL, 0, 0);
  EXPECT_EQ(HIWORD(sel), 8);
  DestroyWindow(h);
}

TEST_F(ControlTest, ComboListMessages) {
  HWND h = Open(IDD_FIND);
  HWND box = GetDlgItem(h, 1056);
  EXPECT_EQ(SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("41 ")), 0);
  EXPECT_EQ(SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("42 ")), 1);
  EXPECT_EQ(SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("テキスト")), 2);
  EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 3);
  SetWindowTextA(box, "typed");
  // Deleting returns the number of items left, here 2, so index 5 is out of range in the next
  // call.
  EXPECT_EQ(SendMessageA(box, CB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageA(box, CB_DELETESTRING, 5, 0), CB_ERR);
  EXPECT_EQ(ControlText(box), "typed");  // deleting items leaves the edit text
  char item[32];
  // With "41 " gone the katakana item has moved from index 2 to 1. Its length is 8, four
  // characters of two bytes, without the terminator.
  EXPECT_EQ(SendMessageA(box, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item)), 8);
  EXPECT_STREQ(item, "テキスト");
  // Unlike deleting single items, a reset clears the edit text along with the list.
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(ControlText(box), "");
  EXPECT_TRUE(commands.empty() || Count(1056, CBN_EDITCHANGE) == 0);  // none for what the program did
  DestroyWindow(h);
}

TEST_F(ControlTest, PreTranslationOfASubclassedComboSeesItsEditFieldsCharacters) {
  CFindDlg dlg;
  // Queued before DoModal(), which does not return until the dialog closes; the steps run while it
  // is open.
  driver.Queue([&](HWND h) {
    HWND box = GetDlgItem(h, 1056);
    TypeInto(box, u"4g1 0a");
    EXPECT_EQ(ControlText(box), "41 0a");
    ASSERT_FALSE(dlg.m_boxHex.targets.empty());
    HWND edit = dlg.m_boxHex.targets.front();
    // The characters are addressed to the combo box's inner edit field, not to the box itself, and
    // the box's filter must see them all the same.
    EXPECT_EQ(GetParent(edit), box);
    EXPECT_EQ(GetDlgCtrlID(edit), IDC_COMBOEDIT);
    // The text box is a plain CComboBox: "g" gets through there.
    ShowWindow(GetDlgItem(h, 1058), SW_SHOW);
    TypeInto(GetDlgItem(h, 1058), u"g");
    EXPECT_EQ(ControlText(GetDlgItem(h, 1058)), "g");
    ClickControl(GetDlgItem(h, 1055));  // the check box, checked by UpdateData(FALSE)
    // Cancel does not transfer the controls' values, so they are read here; the unchecked box
    // turns m_bWithin from 1 to 0.
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    ClickDlgButton(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_bWithin, 0);
  EXPECT_EQ(dlg.m_nType, 0);
}

TEST_F(ControlTest, HiddenControlsStayHiddenUntilShown) {
  HWND h = Open(IDD_FIND);
  HWND text = GetDlgItem(h, 1058), hex = GetDlgItem(h, 1056);
  EXPECT_FALSE(IsControlShown(text));
  EXPECT_TRUE(IsControlShown(hex));
  CWnd* t = CWnd::FromHandle(text);
  CWnd* x = CWnd::FromHandle(hex);
  // The first argument removes style bits and the second adds them, so this shows one box and the
  // next line hides the other.
  t->ModifyStyle(0, WS_VISIBLE);
  x->ModifyStyle(WS_VISIBLE, 0);
  EXPECT_TRUE(IsControlShown(text));
  EXPECT_FALSE(IsControlShown(hex));
  // Hidden controls are skipped by Tab.
  SetFocus(GetDlgItem(h, 1055));
  PressDialogKey(h, VK_TAB, UI_MOD_SHIFT);
  // The focus lands in the combo box's inner edit field, hence the comparison of its parent.
  EXPECT_EQ(GetParent(GetFocus()), text);
  DestroyWindow(h);
}

TEST_F(ControlTest, WithoutAutoScrollTypingStopsAtTheFieldsWidth) {
  HWND h = Open(IDD_FIND);
  HWND narrow = GetDlgItem(h, 1058), wide = GetDlgItem(h, 1056);
  ShowWindow(narrow, SW_SHOW);
  std::u16string many(60, u'W');
  TypeInto(narrow, many);
  size_t kept = ControlText(narrow).size();
  // How many letters fit depends on the font, so only loose bounds are checked.
  EXPECT_GT(kept, 5u);
  EXPECT_LT(kept, 60u);
  TypeInto(wide, many);
  EXPECT_EQ(ControlText(wide).size(), 60u);
  // Replacing a selection in the full field still works.
  SendMessageA(narrow, CB_SETEDITSEL, 0, MAKELPARAM(0, 2));
  // Two wide letters are replaced by one narrow one, so the result fits although the field was
  // full.
  TypeInto(narrow, u"i");
  EXPECT_EQ(ControlText(narrow).substr(0, 2), "iW");
  DestroyWindow(h);
}

TEST_F(ControlTest, LimitsCountBytesOfTypedText) {
  HWND h = Open(IDD_JUMP);
  HWND edit = GetDlgItem(h, 1022);
  SendMessageA(edit, EM_LIMITTEXT, 4, 0);
  TypeInto(edit, u"123456");
  EXPECT_EQ(ControlText(edit), "1234");
  SendMessageA(edit, EM_SETSEL, 1, 3);
  // Typing replaces the selected "23", so the limit of 4 is no obstacle and three bytes remain.
  TypeInto(edit, u"x");
  EXPECT_EQ(ControlText(edit), "1x4");
  SetWindowTextA(edit, "");
  SendMessageA(edit, EM_LIMITTEXT, 3, 0);
  // The first character takes two of the three bytes allowed; the second would make four and is
  // refused whole rather than cut in half.
  TypeInto(edit, u"ああ");  // two bytes each
  EXPECT_EQ(ControlText(edit), "あ");
  DWORD s = 0, e = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(s, 2u);
  EXPECT_EQ(e, 2u);
  // Backspace takes the whole double-byte character.
  PressDialogKey(edit, VK_BACK);
  EXPECT_EQ(ControlText(edit), "");
  // Pasting fills what the limit leaves, in whole characters, up to the first line break.
  const char text[] = "あいう\r\nえ";
  ASSERT_TRUE(OpenClipboard(h));
  EmptyClipboard();
  // The size includes the terminator, which CF_TEXT needs. After SetClipboardData the system owns
  // the block, so it is not freed here.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(GlobalLock(g), text, sizeof text);
  GlobalUnlock(g);
  SetClipboardData(CF_TEXT, g);
  CloseClipboard();
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  SetWindowTextA(edit, "");
  SendMessageA(edit, WM_PASTE, 0, 0);
  // Two characters take 4 of the 5 bytes; a third would need 6.
  EXPECT_EQ(ControlText(edit), "あい");
  // A limit of 0 lifts the restriction. The second paste then adds all three characters at the
  // caret behind the first two, and still stops at the line break.
  SendMessageA(edit, EM_LIMITTEXT, 0, 0);
  SetFocus(edit);
  PressDialogKey(edit, 'V', UI_MOD_CONTROL);
  EXPECT_EQ(ControlText(edit), "あいあいう");
  HWND box = GetDlgItem(Open(IDD_FIND), 1056);
  SendMessageA(box, CB_LIMITTEXT, 2, 0);
  TypeInto(box, u"abc");
  EXPECT_EQ(ControlText(box), "ab");
  // The second dialog's handle was not kept, so it is reached as the box's parent.
  DestroyWindow(GetParent(box));
  DestroyWindow(h);
}

TEST_F(ControlTest, NotificationsReachTheDialog) {
  HWND h = Open(IDD_FIND);
  HWND box = GetDlgItem(h, 1056);
  TypeInto(box, u"ab");
  EXPECT_EQ(Count(1056, CBN_EDITCHANGE), 2);
  SetWindowTextA(box, "set");
  // Text set by the program raises no CBN_EDITCHANGE in a combo box, so the count stays at the two
  // typed characters.
  EXPECT_EQ(Count(1056, CBN_EDITCHANGE), 2);
  HWND check = GetDlgItem(h, 1055);
  EXPECT_EQ(IsDlgButtonChecked(h, 1055), 0u);
  ClickControl(check);
  EXPECT_EQ(IsDlgButtonChecked(h, 1055), 1u);
  EXPECT_EQ(Count(1055, BN_CLICKED), 1);
  // Space on the focused box toggles it back.
  SetFocus(check);
  PressDialogKey(check, VK_SPACE, 0, u" ");
  EXPECT_EQ(IsDlgButtonChecked(h, 1055), 0u);
  EXPECT_EQ(Count(1055, BN_CLICKED), 2);
  CheckDlgButton(h, 1055, BST_CHECKED);
  EXPECT_TRUE(IsControlChecked(check));
  EXPECT_EQ(Count(1055, BN_CLICKED), 2);  // setting a state is no click
  // A disabled button neither clicks nor notifies.
  EnableWindow(check, FALSE);
  ClickControl(check);
  EXPECT_EQ(Count(1055, BN_CLICKED), 2);
  // Radio buttons of one group exclude each other; BM_SETCHECK does not.
  ClickControl(GetDlgItem(h, 1029));
  EXPECT_TRUE(IsControlChecked(GetDlgItem(h, 1029)));
  ClickControl(GetDlgItem(h, 1028));
  EXPECT_FALSE(IsControlChecked(GetDlgItem(h, 1029)));
  EXPECT_TRUE(IsControlChecked(GetDlgItem(h, 1028)));
  DestroyWindow(h);

  HWND j = Open(IDD_JUMP);
  TypeInto(GetDlgItem(j, 1022), u"12");
  EXPECT_EQ(Count(1022, EN_CHANGE), 2);
  SetDlgItemTextA(j, 1022, "ff");
  // A plain edit field differs from the combo box: setting its text does send EN_CHANGE, once for
  // the whole text, which makes 3 after the two typed characters.
  EXPECT_EQ(Count(1022, EN_CHANGE), 3);
  DestroyWindow(j);
}

// Dialogs from templates: layout in dialog units, CDialog with data exchange
// and subclassing, the initial focus, keyboard navigation, DialogBoxParam.
#include "DialogFixture.h"

namespace {

// Accepts only hexadecimal digits and backspace, as the address fields do.
class CHexOnlyEdit : public CEdit {
 public:
  // Counts focus losses, which shows that messages reach this class once the control is
  // subclassed.
  int kills = 0;
  void OnChar(UINT nChar, UINT, UINT) override {
    bool hex = (nChar >= '0' && nChar <= '9') || (nChar >= 'a' && nChar <= 'f') || (nChar >= 'A' && nChar <= 'F');
    // Default() hands the current message to the edit control. Not calling it is what drops the
    // character; 8 is backspace, which must pass or the field could not be corrected.
    if (hex || nChar == 8) Default();
  }
  void OnKillFocus(CWnd* pNew) override {
    CEdit::OnKillFocus(pNew);
    ++kills;
  }
};

// Test dialog over the jump template. Buttons 1019 to 1021 save the field's text and end the
// dialog with their own id, which DoModal then returns; a click on either radio button refreshes
// m_nRadix.
class CJumpDlg : public CDialog {
 public:
  explicit CJumpDlg(BOOL bInitFocus) : CDialog(IDD_JUMP), m_bInitFocus(bInitFocus) {}
  CHexOnlyEdit m_edit;
  // -1 means that no button of the group is checked. Otherwise it is the position in the group: 0
  // for 1023, 1 for 1024.
  int m_nRadix = -1;
  BOOL m_bInitFocus;
  int m_nRadixClicks = 0;
  std::string m_text;

  // Runs for both directions of UpdateData. DDX_Control attaches m_edit to the field the first
  // time, and only from then on does CHexOnlyEdit filter its input.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 1022, m_edit);
    DDX_Radio(pDX, 1023, m_nRadix);
  }
  BOOL OnInitDialog() override {
    // The base call comes first because it runs the first exchange, which attaches m_edit. The
    // radio value set after it needs the second UpdateData(FALSE) to reach the screen.
    CDialog::OnInitDialog();
    m_nRadix = 1;
    UpdateData(FALSE);
    // TRUE lets the dialog focus its first tab stop; FALSE says that the focus is not to be set.
    return m_bInitFocus;
  }
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    if (HIWORD(wp) == BN_CLICKED) {
      switch (LOWORD(wp)) {
        case 1023:
        case 1024:
          UpdateData(TRUE);
          ++m_nRadixClicks;
          return TRUE;
        case 1019:
        case 1020:
        case 1021: {
          CString t;
          // The text is taken before the dialog ends, because m_edit has no window any more once
          // DoModal has returned.
          m_edit.GetWindowText(t);
          m_text = static_cast<LPCSTR>(t);
          EndDialog(LOWORD(wp));
          return TRUE;
        }
      }
    }
    // Everything else, IDCANCEL included, is left to the base class, which ends the dialog on
    // Cancel.
    return CDialog::OnCommand(wp, lp);
  }
};

// Measures the base units straight from the font, so the layout test compares against the fonts at
// hand and not against fixed pixel numbers.
DlgBaseUnits UnitsOf(const char* face, int points) {
  LOGFONTA lf{};
  // A negative height asks for the character height without internal leading; 9 points become -12.
  lf.lfHeight = -DialogFontHeight(static_cast<WORD>(points));
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
  HFONT f = CreateFontIndirectA(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, f);
  SIZE sz;
  GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &sz);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  // The old font goes back first, since a font still selected into a device context must not be
  // deleted.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(f);
  // Rounds the average of 52 letters in integers: for a width of 338, 338/26 = 13 and (13+1)/2 =
  // 7.
  return DlgBaseUnits{(sz.cx / 26 + 1) / 2, tm.tmHeight};
}

}  // namespace

TEST_F(DialogTest, LayoutFollowsTheDialogFontsUnits) {
  HWND h = CreateDialogParamA(nullptr, MAKEINTRESOURCE(IDD_JUMP), nullptr, nullptr, 0);
  ASSERT_TRUE(h);
  DlgBaseUnits u = UnitsOf("ＭＳ Ｐゴシック", 9);
  // Tiny or zero units would shrink the expected rectangles until the comparisons below meant
  // nothing.
  ASSERT_GT(u.cx, 3);
  ASSERT_GT(u.cy, 8);
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, MulDiv(203, u.cx, 4));
  EXPECT_EQ(c.bottom, MulDiv(47, u.cy, 8));
  struct Case {
    int id;
    RECT units;
  };
  // The rectangles are edges, not sizes: the edit at x 48 with width 39 ends at 87.
  const Case cases[] = {{1022, {48, 6, 87, 16}}, {1023, {150, 7, 195, 16}}, {1024, {93, 7, 141, 16}},
                        {1019, {3, 29, 48, 43}},  {IDCANCEL, {156, 29, 200, 43}}};
  for (const Case& k : cases) {
    // Each edge is scaled on its own. With a unit width of 6, button 1019 runs from 3 to 48, so
    // from 4.5, rounded to 5, up to 72; adding a rounded width of 68 to 5 would give 73.
    RECT want{MulDiv(k.units.left, u.cx, 4), MulDiv(k.units.top, u.cy, 8), MulDiv(k.units.right, u.cx, 4),
              MulDiv(k.units.bottom, u.cy, 8)};
    RECT got = RectInDialog(h, GetDlgItem(h, k.id));
    EXPECT_TRUE(EqualRect(&got, &want)) << k.id << ": " << got.left << "," << got.top << "," << got.right << ","
                                        << got.bottom;
    // MapDialogRect converts in place, so it gets a copy.
    RECT mapped = k.units;
    MapDialogRect(h, &mapped);
    EXPECT_TRUE(EqualRect(&mapped, &want)) << k.id;
  }
  // Every control speaks the dialog's font.
  HFONT f = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0));
  ASSERT_TRUE(f);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(h, 1023, WM_GETFONT, 0, 0)), f);
  LOGFONTA lf{};
  GetObjectA(f, sizeof lf, &lf);
  EXPECT_STREQ(lf.lfFaceName, "ＭＳ Ｐゴシック");
  EXPECT_EQ(lf.lfHeight, -12);
  char text[64];
  GetDlgItemTextA(h, 1023, text, sizeof text);
  EXPECT_STREQ(text, "１０進(&D)");
  // This dialog is modeless, so no EndDialog closes it and the test has to destroy it itself.
  DestroyWindow(h);
}

TEST_F(DialogTest, SubclassedEditDropsCharactersAndRadioGroupsExchange) {
  CJumpDlg dlg(FALSE);
  // The script runs while DoModal below is running, and captures by reference because dlg outlives
  // that call.
  driver.Queue([&](HWND h) {
    // Z, g and the minus sign are no hexadecimal digits, so only 1, a and 2 remain.
    TypeInto(GetDlgItem(h, 1022), u"1aZg-2");
    EXPECT_EQ(ControlText(GetDlgItem(h, 1022)), "1a2");
    // The hexadecimal button is checked by UpdateData(FALSE).
    EXPECT_TRUE(IsControlChecked(GetDlgItem(h, 1024)));
    EXPECT_FALSE(IsControlChecked(GetDlgItem(h, 1023)));
    ClickControl(GetDlgItem(h, 1023));
    EXPECT_EQ(dlg.m_nRadix, 0);
    EXPECT_FALSE(IsControlChecked(GetDlgItem(h, 1024)));
    ClickControl(GetDlgItem(h, 1024));
    EXPECT_EQ(dlg.m_nRadix, 1);
    EXPECT_GE(dlg.m_edit.kills, 1);  // the click took the focus away from the field
    ClickControl(GetDlgItem(h, 1021));
  });
  EXPECT_EQ(dlg.DoModal(), 1021);
  EXPECT_EQ(dlg.m_text, "1a2");
  // Only the two clicks count. Checking the button through UpdateData(FALSE) during initialisation
  // adds nothing.
  EXPECT_EQ(dlg.m_nRadixClicks, 2);
  EXPECT_EQ(driver.Answered(), 1);
  EXPECT_EQ(driver.LeftOpen(), 0);
  EXPECT_EQ(driver.Captions().front(), "ジャンプ");
  // After the modal run both wrappers have let go of their handles, the subclassed field included.
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_edit.m_hWnd, nullptr);
}

TEST_F(DialogTest, InitialFocusFollowsOnInitDialog) {
  for (BOOL focus : {TRUE, FALSE}) {
    CJumpDlg dlg(focus);
    // The handles are stored and only compared after DoModal, when the windows they named are
    // gone.
    HWND focused = nullptr, dialog = nullptr, edit = nullptr;
    driver.Queue([&](HWND h) {
      dialog = h;
      focused = GetFocus();
      edit = GetDlgItem(h, 1022);
      PressDialogKey(h, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << focus;
    if (focus) {
      EXPECT_EQ(focused, edit);  // the first tab stop
    } else {
      EXPECT_TRUE(focused == nullptr || focused == dialog) << "a control got the focus";
    }
  }
}

TEST_F(DialogTest, TabArrowsEnterAndMnemonics) {
  CJumpDlg dlg(TRUE);
  driver.Queue([&](HWND h) {
    HWND edit = GetDlgItem(h, 1022);
    // A failed ASSERT leaves only this lambda. The dialog is then still open, and the driver
    // closes it with Cancel, so DoModal returns all the same.
    ASSERT_EQ(GetFocus(), edit);
    PressDialogKey(h, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(h, 1019));  // the radio buttons are no tab stops
    PressDialogKey(h, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(h, 1020));
    // Two steps back from 1020: first to 1019, then to the field.
    PressDialogKey(h, VK_TAB, UI_MOD_SHIFT);
    PressDialogKey(h, VK_TAB, UI_MOD_SHIFT);
    EXPECT_EQ(GetFocus(), edit);
    PressDialogKey(h, VK_TAB, UI_MOD_SHIFT);
    EXPECT_EQ(GetFocus(), GetDlgItem(h, IDCANCEL));  // round the end
    // Alt+D: the decimal button's mnemonic checks it and focuses it.
    PressDialogKey(h, 'D', UI_MOD_ALT, u"d");
    EXPECT_TRUE(IsControlChecked(GetDlgItem(h, 1023)));
    EXPECT_EQ(GetFocus(), GetDlgItem(h, 1023));
    // The new value shows that the mnemonic sent a real BN_CLICKED through OnCommand, not just a
    // change of the check mark.
    EXPECT_EQ(dlg.m_nRadix, 0);
    // The arrows move within the group, checking as they go.
    PressDialogKey(h, VK_DOWN);
    EXPECT_EQ(GetFocus(), GetDlgItem(h, 1024));
    EXPECT_TRUE(IsControlChecked(GetDlgItem(h, 1024)));
    EXPECT_FALSE(IsControlChecked(GetDlgItem(h, 1023)));
    EXPECT_EQ(dlg.m_nRadix, 1);
    // Alt+I: a label's mnemonic goes to the control after it.
    PressDialogKey(h, 'I', UI_MOD_ALT, u"i");
    EXPECT_EQ(GetFocus(), edit);
    TypeInto(edit, u"ff");
    // Enter in the field presses the default button, the first of the template.
    PressDialogKey(h, VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), 1019);
  EXPECT_EQ(dlg.m_text, "ff");
}

// The third Tab reaches 1021, and Enter must press that button instead of the default one, 1019.
TEST_F(DialogTest, EnterOnAFocusedButtonPressesIt) {
  CJumpDlg dlg(TRUE);
  driver.Queue([&](HWND h) {
    PressDialogKey(h, VK_TAB);
    PressDialogKey(h, VK_TAB);
    PressDialogKey(h, VK_TAB);
    ASSERT_EQ(GetFocus(), GetDlgItem(h, 1021));
    PressDialogKey(h, VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), 1021);
}

TEST_F(DialogTest, CloseBoxAndAScriptThatLeavesTheDialogOpenGiveCancel) {
  CJumpDlg dlg(FALSE);
  // The empty script leaves the dialog open on purpose; the driver closes it and counts it in
  // LeftOpen().
  driver.Queue([&](HWND) {});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(driver.LeftOpen(), 1);
}

namespace {
struct ProcLog {
  LPARAM initParam = 0;
  std::vector<int> commands;
};

// The log is static because a plain procedure has no object of its own. It is set by
// WM_INITDIALOG; messages that arrive earlier return FALSE without touching it. Two such dialogs
// open at once would share one log.
INT_PTR CALLBACK_Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  static ProcLog* s_log;
  switch (msg) {
    case WM_INITDIALOG:
      s_log = reinterpret_cast<ProcLog*>(lp);
      s_log->initParam = lp;
      SetDlgItemTextA(h, 1000, "Pelmoraを削除します。\r\nよろしければ、「ＯＫ」をクリックしてください。");
      return TRUE;
    case WM_COMMAND:
      s_log->commands.push_back(LOWORD(wp));
      // Any command ends the dialog with its id, so OK and Cancel need no separate cases.
      EndDialog(h, LOWORD(wp));
      return TRUE;
  }
  return FALSE;
}
}  // namespace

TEST_F(DialogTest, DialogBoxParamRunsAProcedureCentredOnTheScreen) {
  ProcLog log;
  RECT where{};
  driver.Queue([&](HWND h) {
    GetWindowRect(h, &where);
    EXPECT_EQ(ControlText(GetDlgItem(h, 1000)), "Pelmoraを削除します。\r\nよろしければ、「ＯＫ」をクリックしてください。");
    // Enter goes to the default button, OK.
    PressDialogKey(h, VK_RETURN);
  });
  INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_CENTERED), nullptr, &CALLBACK_Proc,
                              reinterpret_cast<LPARAM>(&log));
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&log));
  ASSERT_EQ(log.commands.size(), 1u);
  int w = where.right - where.left, hgt = where.bottom - where.top;
  // One pixel of tolerance covers the rounding when the space left over is odd.
  EXPECT_NEAR(where.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, 1);
  EXPECT_NEAR(where.top, (GetSystemMetrics(SM_CYSCREEN) - hgt) / 2, 1);

  driver.Queue([&](HWND h) { PressDialogKey(h, VK_ESCAPE); });
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_CENTERED), nullptr, &CALLBACK_Proc,
                            reinterpret_cast<LPARAM>(&log)),
            IDCANCEL);
  // A missing template gives -1 before the procedure is ever called. That matters here, since
  // WM_INITDIALOG would write through the null log pointer.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(999), nullptr, &CALLBACK_Proc, 0), -1);
}

TEST_F(DialogTest, AModalDialogDisablesItsOwnerWhileItRuns) {
  LPCSTR cls = AfxRegisterWndClass(0);
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, cls, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr));
  CDialog dlg(IDD_CENTERED, &owner);
  BOOL enabledDuring = TRUE;
  HWND ownerSeen = nullptr;
  driver.Queue([&](HWND h) {
    // Sampled inside the script, because the owner is enabled again by the time DoModal returns.
    enabledDuring = owner.IsWindowEnabled();
    ownerSeen = GetWindow(h, GW_OWNER);
    ClickDlgButton(h, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(enabledDuring);
  EXPECT_EQ(ownerSeen, owner.m_hWnd);
  EXPECT_TRUE(owner.IsWindowEnabled());
  owner.DestroyWindow();
}

namespace {
// Exchanges an int with the same field 1022, here a plain edit without the hexadecimal filter.
class CNumberDlg : public CDialog {
 public:
  CNumberDlg() : CDialog(IDD_JUMP) {}
  int m_n = 5;
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 1022, m_n); }
};
}  // namespace

TEST_F(DialogTest, TextExchangeRefusesWhatIsNoNumber) {
  CNumberDlg dlg;
  BOOL bad = TRUE, good = FALSE;
  HWND focusAfterBad = nullptr, edit = nullptr, button = nullptr;
  driver.Queue([&](HWND h) {
    edit = GetDlgItem(h, 1022);
    EXPECT_EQ(ControlText(edit), "5");  // UpdateData(FALSE) of the base initialisation
    dlg.GotoDlgCtrl(dlg.GetDlgItem(1019));
    button = GetFocus();
    EXPECT_EQ(button, GetDlgItem(h, 1019));
    TypeInto(edit, u"x");
    // The failed exchange shows a message box, puts the focus back on the field and makes
    // UpdateData return FALSE.
    bad = dlg.UpdateData(TRUE);
    focusAfterBad = GetFocus();
    SetWindowTextA(edit, "-42");
    good = dlg.UpdateData(TRUE);
    PressDialogKey(h, VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(bad);
  EXPECT_EQ(focusAfterBad, edit);
  EXPECT_TRUE(good);
  // The value comes from the explicit UpdateData(TRUE) above; Escape ends the dialog without
  // another exchange.
  EXPECT_EQ(dlg.m_n, -42);
  // One box for "x" and none for "-42": a leading minus is part of a number.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "整数を入力してください。");
}

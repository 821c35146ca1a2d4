// The editor's dialogs as windows of the desktop: the message boxes they
// raise belong to them, and they take the desktop's colours.
#include <cmath>

#include "HostedCtrl.h"
#include "TestPalette.h"
#include "testkit/DialogDriver.h"

namespace {

// Relative luminance and contrast ratio as accessibility guidelines define them.
double Luminance(COLORREF c) {
  auto lin = [](int v) {
    double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
}
double Contrast(COLORREF a, COLORREF b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the screen shows of a dialog: its picture with its controls on it.
struct DialogPicture {
  SIZE size{};  // before the pixels, which fill it
  std::vector<COLORREF> pixels;
  explicit DialogPicture(HWND dlg) : pixels(UiGetWidgetPicture(dlg, &size)) {}
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(size.cx) + x]; }
  // The pixels of a control's rectangle that stand out against the face at
  // least by the ratio.
  int InkAgainst(HWND dlg, HWND ctl, COLORREF face, double ratio) const {
    RECT r;
    GetWindowRect(ctl, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, size.cy); ++y)
      for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, size.cx); ++x)
        if (Contrast(At(x, y), face) >= ratio) ++n;
    return n;
  }
};

class DialogDesktop : public HostedCtrl {
 protected:
  CDialogDriver driver;
  std::vector<UiShownMessageBox> shown;  // the boxes as the screen showed them

  void SetUp() override {
    HostedCtrl::SetUp();
    UiSetMessageBoxAnswerer([this](const UiShownMessageBox& box) {
      shown.push_back(box);
      return IDOK;
    });
  }
  void TearDown() override {
    UseTestPalette(TestPalette::Standard);  // also after a failure
    UiSetMessageBoxAnswerer(nullptr);
    HostedCtrl::TearDown();
  }
};

// The box that reports a replace-all is the dialog's: when it closes, the
// dialog is active again and keys reach it, as they did before.
TEST_F(DialogDesktop, TheReplaceCountBoxGivesTheFocusBackToTheReplaceDialog) {
  SetData({0x41, 0x42, 0x41});
  Edit()->SetSel(0, 0, TRUE);
  HWND replaceDlg = nullptr, seenActive = nullptr, seenFocus = nullptr;
  bool focusInDialog = false;
  driver.Queue([&](HWND dlg) {
    replaceDlg = dlg;
    TypeInto(FindDlgControl(dlg, 1056), u"41");
    TypeInto(FindDlgControl(dlg, 1059), u"43");
    ClickDlgButton(dlg, 1026);
    PumpDialogMessages();
    seenActive = GetActiveWindow();
    seenFocus = GetFocus();
    focusInDialog = seenFocus && IsChild(dlg, seenFocus);
    PressDialogKey(dlg, VK_ESCAPE);  // Cancel, if the dialog has the keys
  });
  Edit()->RunReplaceDialog();
  ASSERT_EQ(driver.Answered(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "｢41 ｣を2個置換しました");
  // Transient for the dialog (not the form the dialog is modal over), so
  // the desktop hands the activation back to the dialog.
  EXPECT_EQ(shown[0].owner, replaceDlg);
  EXPECT_EQ(seenActive, replaceDlg);
  EXPECT_TRUE(focusInDialog);
  EXPECT_EQ(driver.LeftOpen(), 0);  // Esc reached the dialog
}

// The find dialog in a dark and a high-contrast palette, set before it opens
// and while it is open: its face takes the palette's darkness and every
// label (static text, group caption, radio button) reads on it at 4.5:1 at
// least, as the pixels on the screen show.
TEST_F(DialogDesktop, FindDialogLabelsReadOnTheFaceOfTheDesktopsPalette) {
  struct Case {
    const char* name;
    TestPalette palette;
    bool whileOpen;
  } cases[] = {{"dark", TestPalette::Dark, false},
               {"dark, set while open", TestPalette::Dark, true},
               {"high contrast", TestPalette::HighContrast, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseTestPalette(c.whileOpen ? TestPalette::Standard : c.palette);
    PumpMessages();
    driver.Queue([&](HWND dlg) {
      if (c.whileOpen) {
        UseTestPalette(c.palette);
        PumpDialogMessages();
      }
      DialogPicture pic(dlg);
      ASSERT_GT(pic.size.cy, 10);
      // Below the buttons there is nothing but the face.
      COLORREF face = pic.At(pic.size.cx / 2, pic.size.cy - 4);
      EXPECT_LT(Luminance(face), 0.05) << std::hex << face;
      EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
      int labels = 0;
      for (HWND ctl = GetWindow(dlg, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassNameA(ctl, cls, sizeof cls);
        DWORD style = static_cast<DWORD>(GetWindowLongA(ctl, GWL_STYLE));
        bool label = std::string(cls) == "Static" ||
                     (std::string(cls) == "Button" && ((style & BS_TYPEMASK) == BS_GROUPBOX ||
                                                       (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON));
        if (!label || !IsWindowVisible(ctl)) continue;
        ++labels;
        SCOPED_TRACE(ControlText(ctl));
        // The strokes of the text, not a stray pixel.
        EXPECT_GE(pic.InkAgainst(dlg, ctl, face, 4.5), 12);
      }
      EXPECT_EQ(labels, 7);
      ClickDlgButton(dlg, IDCANCEL);
    });
    Edit()->RunFindDialog();
    UseTestPalette(TestPalette::Standard);
    PumpMessages();
  }
  EXPECT_EQ(driver.Answered(), 3);
  // Back in the style's own palette, the original scheme's face again.
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
}

}  // namespace

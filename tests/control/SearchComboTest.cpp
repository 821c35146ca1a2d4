// The hexadecimal search box: only hexadecimal input reaches it, and Ctrl+V
// takes the private clipboard block as text.
#include "HostedCtrl.h"
#include "shell/TolvarModule.h"
#include "testkit/DialogDriver.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

class SearchCombo : public HostedCtrl {
 protected:
  CDialogDriver driver;
  // The find dialog opened on an empty selection; check runs on its hex box.
  void WithHexBox(const std::function<void(HWND box)>& check) {
    driver.Queue([&](HWND dlg) {
      check(FindDlgControl(dlg, 1054));
      ClickDlgButton(dlg, 2);
    });
    const int before = driver.Answered();
    Edit()->RunFindDialog();
    EXPECT_EQ(driver.Answered(), before + 1);
  }
  static std::string Block(std::initializer_list<int> bytes, int count) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &count, 4);
    for (int x : bytes) b += static_cast<char>(x);
    return b;
  }
};

TEST_F(SearchCombo, TypingLetsOnlyHexThrough) {
  WithHexBox([](HWND box) {
    TypeInto(box, u"4g1-Z a\u3042F");
    EXPECT_EQ(ControlText(box), "41 aF");
  });
}

TEST_F(SearchCombo, PastesThePrivateBlockAsHexText) {
  const struct {
    std::string block;
    const char* text;  // nullptr: a text on the clipboard instead
    std::string expect;
  } cases[] = {
      {Block({0x41, 0x42}, 2), nullptr, " 41 42 "},
      {Block({0x41, 0x42}, 300), nullptr, ""},          // more than 256: nothing
      {Block({0x41}, 9), nullptr, " 41 "},              // a count beyond the block: what it holds
      {Block({0x41}, -1), nullptr, ""},                 // negative: nothing
      {"", "41 42\r\n", "41 42"},                       // digits and separators paste as they are
      {"", "0x41", ""},                                 // anything else does not
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    std::string t = c.text ? c.text : "";
    if (c.text) UiSetClipboardAsOtherProgram({}, &t);
    else UiSetClipboardAsOtherProgram({{BinEditClipFormat(), c.block}}, nullptr);
    WithHexBox([&](HWND box) {
      SetFocus(box);
      PressDialogKey(box, 'V', UI_MOD_CONTROL);
      PumpDialogMessages();
      std::string got = ControlText(box);
      // The edit field's own paste of a text keeps only its first line.
      if (c.text && !got.empty()) got = got.substr(0, got.find_first_of("\r\n"));
      EXPECT_EQ(got, c.expect);
      if (!c.text && !c.expect.empty()) {
        DWORD sel = static_cast<DWORD>(SendMessageA(box, CB_GETEDITSEL, 0, 0));
        EXPECT_EQ(LOWORD(sel), c.expect.size());
      }
    });
  }
}

}  // namespace

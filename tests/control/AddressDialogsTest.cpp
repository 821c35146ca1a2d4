// The address fields and the jump and select dialogs, through the real
// dialogs: typed characters go through the field's filter.
#include "HostedCtrl.h"
#include "commands/AddressEdit.h"
#include "testkit/DialogDriver.h"

namespace {

// Both parsers get the same text. One character outside the base makes the whole result 0, so "1a"
// is 26 in hexadecimal but 0 in decimal, and "0x10" is 0 in both. Nine hexadecimal digits lose the
// top one, as the result has 32 bits: 123456789 becomes 0x23456789.
TEST(AddressText, ParsesAndFiltersByBase) {
  const struct {
    const char* text;
    UINT hex, dec;
  } cases[] = {
      {"", 0, 0},          {"1a", 26, 0},        {"1A", 26, 0},
      {"26", 0x26, 26},    {"00ff", 255, 0},     {"123456789", 0x23456789, 123456789},
      {"99999999", 0x99999999u, 99999999}, {"-1", 0, 0}, {"0x10", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int n = static_cast<int>(std::strlen(c.text));
    EXPECT_EQ(ParseHex(c.text, n), c.hex);
    EXPECT_EQ(ParseDec(c.text, n), c.dec);
  }
  // 8 is the backspace character; if the filter refused it, a typed digit could not be taken back.
  for (UINT ch : {8u, UINT('0'), UINT('9')}) {
    EXPECT_TRUE(IsAllowedChar(ch, FALSE));
    EXPECT_TRUE(IsAllowedChar(ch, TRUE));
  }
  for (UINT ch : {UINT('a'), UINT('F')}) {
    EXPECT_FALSE(IsAllowedChar(ch, FALSE));
    EXPECT_TRUE(IsAllowedChar(ch, TRUE));
  }
  // Enter (13) and Ctrl+V (22) come as characters too, and are refused even by the wider
  // hexadecimal set.
  for (UINT ch : {UINT('G'), UINT('-'), 13u, 22u, 0x82u}) EXPECT_FALSE(IsAllowedChar(ch, TRUE));
}

class AddressDialogs : public HostedCtrl {
 protected:
  CDialogDriver driver;
  // Anchor first, caret second: two equal numbers mean an empty selection.
  std::pair<int, int> SelNow() const { return {Edit()->View().Anchor(), Edit()->View().Caret()}; }
};

TEST_F(AddressDialogs, JumpToATypedHexAddress) {
  SetData(std::vector<BYTE>(100, 0x41));
  driver.Queue([](HWND dlg) {
    HWND field = FindDlgControl(dlg, 1022);
    TypeInto(field, u"1aG");  // G is not a digit of the base
    EXPECT_EQ(ControlText(field), "1a");
    // 1024 turns the field to hexadecimal and 1023 to decimal. The change keeps the value and
    // rewrites the digits: 1a becomes 26, and 26 becomes 1a again.
    ClickDlgButton(dlg, 1024);  // already hexadecimal: unchanged
    ClickDlgButton(dlg, 1023);
    EXPECT_EQ(ControlText(field), "26");
    ClickDlgButton(dlg, 1024);
    EXPECT_EQ(ControlText(field), "1a");
    ClickDlgButton(dlg, 1021);
  });
  Edit()->RunJumpDialog();
  // The checks inside the queued answer run only if a dialog opened, so without this count the
  // test could pass with none.
  EXPECT_EQ(driver.Answered(), 1);
  EXPECT_EQ(driver.Captions().front(), "ジャンプ");
  EXPECT_EQ(SelNow(), std::make_pair(26, 26));
}

TEST_F(AddressDialogs, JumpButtonsAndAnEmptyField) {
  SetData(std::vector<BYTE>(100, 0x41));
  Edit()->SetSel(50, 50, TRUE);
  driver.Queue([](HWND dlg) { ClickDlgButton(dlg, 1021); });  // nothing typed: the top
  // 1020 jumps to the end of the data, here 100; the next answer, 2, cancels and must leave the
  // caret there.
  driver.Queue([](HWND dlg) { ClickDlgButton(dlg, 1020); });
  driver.Queue([](HWND dlg) { ClickDlgButton(dlg, 2); });
  driver.Queue([](HWND dlg) {
    TypeInto(FindDlgControl(dlg, 1022), u"ffffffff");  // beyond the data: the end
    ClickDlgButton(dlg, 1021);
  });
  Edit()->RunJumpDialog();
  EXPECT_EQ(Edit()->View().Caret(), 0);
  Edit()->RunJumpDialog();
  EXPECT_EQ(Edit()->View().Caret(), 100);
  Edit()->RunJumpDialog();
  EXPECT_EQ(Edit()->View().Caret(), 100);
  // The caret is moved off the end first, or the last check would pass even if the jump did
  // nothing.
  Edit()->SetSel(3, 3, TRUE);
  Edit()->RunJumpDialog();
  EXPECT_EQ(Edit()->View().Caret(), 100);
}

TEST_F(AddressDialogs, FieldLimitsAndFocusLoss) {
  SetData(std::vector<BYTE>(20, 0x41));
  driver.Queue([](HWND dlg) {
    HWND start = FindDlgControl(dlg, 1052), end = FindDlgControl(dlg, 1025);
    EXPECT_EQ(GetFocus(), start);  // the start field has the focus at first
    ClickDlgButton(dlg, 1023);     // start decimal: the empty field shows 0
    EXPECT_EQ(ControlText(start), "0");
    SetWindowTextA(start, "");
    TypeInto(start, u"a999999999");  // a refused, then eight digits at most
    EXPECT_EQ(ControlText(start), "99999999");
    // The field is full at eight digits, but the two selected ones give way: 7 and the six nines
    // left.
    SendMessageA(start, EM_SETSEL, 0, 2);
    TypeInto(start, u"7");  // a selection makes room
    EXPECT_EQ(ControlText(start), "7999999");
    SetWindowTextA(start, "99999999");
    TypeInto(end, u"00ff");  // the start field loses the focus: clamped
    // 16777215 is 0xFFFFFF, the value a larger address is cut down to.
    EXPECT_EQ(ControlText(start), "16777215");
    SetFocus(start);
    EXPECT_EQ(ControlText(end), "00ff");  // in range: kept as typed
    ClickDlgButton(dlg, 2);
  });
  Edit()->RunSelectDialog();
  EXPECT_EQ(driver.Answered(), 1);
}

TEST_F(AddressDialogs, SelectIncludesBothAddresses) {
  SetData(std::vector<BYTE>(20, 0x41));
  driver.Queue([](HWND dlg) {
    // 1023 and 1026 make the start and end fields decimal; in hexadecimal the 10 below would mean
    // 16.
    ClickDlgButton(dlg, 1023);
    ClickDlgButton(dlg, 1026);
    TypeInto(FindDlgControl(dlg, 1052), u"10");
    TypeInto(FindDlgControl(dlg, 1025), u"4");
    ClickDlgButton(dlg, 1051);
  });
  driver.Queue([](HWND dlg) {
    // In either base both addresses lie beyond the 20 bytes, so both ends stop at 20 and the
    // selection is empty.
    TypeInto(FindDlgControl(dlg, 1052), u"100");
    TypeInto(FindDlgControl(dlg, 1025), u"200");
    ClickDlgButton(dlg, 1051);
  });
  Edit()->RunSelectDialog();
  // Typed in reverse, the addresses are put in order, and the selection ends one past the higher:
  // 10 + 1.
  EXPECT_EQ(SelNow(), std::make_pair(4, 11));
  Edit()->RunSelectDialog();
  EXPECT_EQ(SelNow(), std::make_pair(20, 20));
  EXPECT_EQ(driver.Captions().front(), "選択");
}

TEST_F(AddressDialogs, CtrlJAndCtrlLOpenThem) {
  SetData(std::vector<BYTE>(20, 0x41));
  driver.Queue([](HWND dlg) { ClickDlgButton(dlg, 1020); });
  driver.Queue([](HWND dlg) { ClickDlgButton(dlg, 2); });
  PressKey(EditHwnd(), 'J', UI_MOD_CONTROL);
  PumpMessages();
  EXPECT_EQ(Edit()->View().Caret(), 20);
  PressKey(EditHwnd(), 'L', UI_MOD_CONTROL);
  PumpMessages();
  EXPECT_EQ(driver.Answered(), 2);
}

}  // namespace

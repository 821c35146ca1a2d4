// Dialog templates compiled from the test program's resource script, read back;
// the dialog-unit arithmetic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DialogIds.h"
#include "base/Resource.h"
#include "testkit/TempFolder.h"
#include "ui/DialogTemplate.h"

namespace {

// An id without a resource gives an empty string, so callers see a parse failure instead of a null
// pointer.
std::string TemplateBytes(WORD id) {
  HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(id), RT_DIALOG);
  if (!r) return std::string();
  const char* p = static_cast<const char*>(LockResource(LoadResource(nullptr, r)));
  // The size is passed because a template is full of zero bytes; built from the pointer alone, the
  // string would end at the first one.
  return std::string(p, SizeofResource(nullptr, r));
}

// EXPECT_TRUE records a failed parse but doesn't stop the test, so the description may come back
// unfilled. Callers guard against that with ASSERT_EQ on the item count or with items.at(), which
// throws when out of range.
DlgDesc Parsed(WORD id) {
  std::string t = TemplateBytes(id);
  DlgDesc d;
  EXPECT_TRUE(ParseDialogTemplate(t.data(), t.size(), &d)) << id;
  return d;
}

}  // namespace

TEST(DialogTemplate, HeaderAsTheScriptSays) {
  DlgDesc d = Parsed(IDD_JUMP);
  EXPECT_EQ(d.caption, "ジャンプ");
  EXPECT_TRUE(d.hasFont);
  EXPECT_EQ(d.points, 9);
  EXPECT_EQ(d.face, "ＭＳ Ｐゴシック");
  // The whole style is compared, so an extra flag fails as surely as a missing one.
  EXPECT_EQ(d.style, static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT));
  EXPECT_EQ(d.cx, 203);
  EXPECT_EQ(d.cy, 47);
  ASSERT_EQ(d.items.size(), 8u);

  DlgDesc c = Parsed(IDD_CENTERED);
  // Masking with both flags checks two things at once: DS_CENTER is set and WS_SYSMENU is clear.
  EXPECT_EQ(c.style & (DS_CENTER | WS_SYSMENU), static_cast<DWORD>(DS_CENTER));
  EXPECT_EQ(c.exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
}

TEST(DialogTemplate, ControlsInTabOrderWithTheirStyles) {
  struct Case {
    size_t index;
    WORD id;
    const char* cls;
    const char* text;
    short x, y, cx, cy;
    DWORD style;
  };
  const DWORD cv = WS_CHILD | WS_VISIBLE;
  // The index is the item's place in the template, which is also its tab order. 0xFFFF is the id
  // -1 stored in a WORD.
  const Case cases[] = {
      {0, 0xFFFF, "Static", "アドレス(&I)", 3, 7, 40, 8, cv | SS_LEFT | WS_GROUP},
      {1, 1022, "Edit", "", 48, 6, 39, 10, cv | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
      {2, 1023, "Button", "１０進(&D)", 150, 7, 45, 9, cv | BS_AUTORADIOBUTTON | WS_GROUP},
      {3, 1024, "Button", "１６進(&H)", 93, 7, 48, 9, cv | BS_AUTORADIOBUTTON},
      {4, 1019, "Button", "先頭へ(&T)", 3, 29, 45, 14, cv | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
      {7, IDCANCEL, "Button", "キャンセル", 156, 29, 44, 14, cv | BS_PUSHBUTTON | WS_TABSTOP},
  };
  DlgDesc d = Parsed(IDD_JUMP);
  for (const Case& c : cases) {
    const DlgItemDesc& it = d.items.at(c.index);
    EXPECT_EQ(it.id, c.id) << c.index;
    EXPECT_EQ(it.className, c.cls) << c.index;
    EXPECT_EQ(it.text, c.text) << c.index;
    EXPECT_EQ(it.x, c.x) << c.index;
    EXPECT_EQ(it.y, c.y) << c.index;
    EXPECT_EQ(it.cx, c.cx) << c.index;
    EXPECT_EQ(it.cy, c.cy) << c.index;
    EXPECT_EQ(it.style, c.style) << c.index;
  }
  // NOT takes a flag away, the defaults' included.
  DlgDesc f = Parsed(IDD_FIND);
  // WS_VISIBLE is absent here, while every control in the table above has it.
  EXPECT_EQ(f.items.at(1).style, static_cast<DWORD>(WS_CHILD | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP));
  EXPECT_EQ(f.items.at(1).className, "ComboBox");
  // Button types are values in the low bits, not separate flags, so they have to be masked out
  // before comparing.
  EXPECT_EQ(f.items.at(0).style & BS_TYPEMASK, static_cast<DWORD>(BS_GROUPBOX));
}

// Parsing and rebuilding must agree byte for byte, so alignment padding counts as well as the
// fields.
TEST(DialogTemplate, BuildingGivesTheCompilersBytes) {
  for (WORD id : {IDD_JUMP, IDD_SELECT, IDD_FIND, IDD_CENTERED, IDD_PAGE1, IDD_PAGE3}) {
    std::string t = TemplateBytes(id);
    DlgDesc d;
    ASSERT_TRUE(ParseDialogTemplate(t.data(), t.size(), &d));
    EXPECT_EQ(BuildDialogTemplate(d), t) << id;
  }
}

TEST(DialogTemplate, TruncatedTemplatesAreRefused) {
  std::string t = TemplateBytes(IDD_JUMP);
  DlgDesc d;
  // The lengths cut the data at its start, in the fixed header, right after the 18 bytes of a
  // DLGTEMPLATE, in the middle, and one byte before the end.
  for (size_t n : {size_t{0}, size_t{10}, size_t{18}, t.size() / 2, t.size() - 1})
    EXPECT_FALSE(ParseDialogTemplate(t.data(), n, &d)) << n;
}

TEST(DialogTemplate, CompilerRefusesUnknownNames) {
  CTempFolder dir;
  // In turn: an unknown style, an unknown control statement, and a block whose END is missing.
  const char* bad[] = {
      "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 5, 5, WS_NOSUCHSTYLE\nEND\n",
      "1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 1, 0, 0, 5, 5\nEND\n",
      "1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 5, 5\n",
  };
  for (const char* script : bad) {
    WriteNativeFile(dir / "bad.trc", script);
    std::string cmd = std::string(RESOURCE_COMPILER) + " -o " + (dir / "out.res") + " " + (dir / "bad.trc") +
                      " 2> " + (dir / "err.txt");
    EXPECT_NE(std::system(cmd.c_str()), 0) << script;
    // The message must name the script followed by a colon, so a compiler that fails for some
    // other reason doesn't pass.
    EXPECT_NE(ReadNativeFile(dir / "err.txt").find("bad.trc:"), std::string::npos) << script;
  }
}

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, want;
  };
  // 7*1/2 is 3.5 and gives 4, -3.5 gives -4, and 10*3/-4 is -7.5 and gives -8. A zero divisor and
  // a result too large for an int both give -1.
  const Case cases[] = {{7, 1, 2, 4}, {-7, 1, 2, -4}, {5, 6, 4, 8}, {3, 6, 4, 5}, {1, 1, 3, 0},
                        {2, 1, 3, 1}, {10, 3, -4, -8}, {1, 1, 0, -1}, {0x7FFFFFFF, 2, 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogUnits, PixelsFromBaseUnits) {
  // The width unit is the average of the 52 letters, rounded.
  EXPECT_EQ(BaseUnitFromAlphabetExtent(312), 6);
  // 338/52 is exactly 6.5, while 337/52 falls just short of it.
  EXPECT_EQ(BaseUnitFromAlphabetExtent(338), 7);   // 6.5 rounds up
  EXPECT_EQ(BaseUnitFromAlphabetExtent(337), 6);
  // Horizontal units are a quarter of the base width and vertical ones an eighth of the base
  // height: 43*6/4 = 64.5 and 15*12/8 = 22.5.
  RECT r = DialogUnitsToPixels(RECT{3, 7, 3 + 40, 7 + 8}, DlgBaseUnits{6, 12});
  EXPECT_EQ(r.left, 5);    // 4.5 rounds up
  EXPECT_EQ(r.top, 11);    // 10.5
  EXPECT_EQ(r.right, 65);  // 64.5
  EXPECT_EQ(r.bottom, 23); // 22.5
  // At 96 dots to the inch, 9 points are 9*96/72 = 12 pixels, and 8 points are 10.67, rounded to
  // 11.
  EXPECT_EQ(DialogFontHeight(9), 12);
  EXPECT_EQ(DialogFontHeight(8), 11);
}

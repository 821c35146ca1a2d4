/*
 * Exercises font objects made through OleCreateFontIndirect, and the conversion from a size to a
 * pixel height. Sizes are CY values counted in ten-thousandths of a point, so 110000 is 11 points.
 * MakeFont supplies the objects; the tests change them through their properties, pass them through
 * a stream or a property bag, and compare what comes back. A stream has to be rewound between
 * writing and reading.
 */
#include <gtest/gtest.h>

#include "ole/Font.h"
#include "ole/PropertyBag.h"

namespace {

// The caller owns the one reference returned and must Release it. Of the three style flags only
// underline is on.
IFont* MakeFont(LONGLONG size, SHORT weight = FW_NORMAL) {
  OLECHAR face[] = u"ＭＳ 明朝";
  FONTDESC d = {sizeof(FONTDESC), face, {}, weight, 128, FALSE, TRUE, FALSE};
  d.cySize.int64 = size;
  IFont* f = nullptr;
  EXPECT_EQ(OleCreateFontIndirect(&d, IID_IFont, reinterpret_cast<void**>(&f)), S_OK);
  return f;
}

// The height is points times 96 / 72, rounded to the nearest pixel and negated: 110000 is 11
// points or 14.67 pixels, so -15.
TEST(Font, HeightFromPointsAt96DotsPerInch) {
  const struct {
    LONGLONG size;
    LONG height;
  } cases[] = {{110000, -15}, {90000, -12}, {100000, -13}, {80000, -11}, {120000, -16},
               {135000, -18}, {75000, -10}, {105000, -14}, {200000, -27}, {0, 0}};
  for (const auto& c : cases) {
    CY cy;
    cy.int64 = c.size;
    EXPECT_EQ(FontHeightFromSize(cy), c.height) << c.size;
  }
}

TEST(Font, BoldFollowsTheWeight) {
  IFont* f = MakeFont(110000, FW_SEMIBOLD);
  BOOL b = FALSE;
  f->get_Bold(&b);
  EXPECT_TRUE(b);
  f->put_Bold(FALSE);
  SHORT w = 0;
  f->get_Weight(&w);
  EXPECT_EQ(w, FW_NORMAL);
  f->put_Bold(TRUE);
  f->get_Weight(&w);
  EXPECT_EQ(w, FW_BOLD);
  CY bad;
  bad.int64 = 0;
  EXPECT_EQ(f->put_Size(bad), CTL_E_INVALIDPROPERTYVALUE);
  EXPECT_EQ(f->put_Charset(300), CTL_E_INVALIDPROPERTYVALUE);
  f->Release();
}

TEST(Font, SavesItselfIntoAStreamAndABag) {
  IFont* f = MakeFont(97500, 700);
  IPersistStream* ps = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ps)), S_OK);
  LPSTREAM stm = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stm);
  ASSERT_EQ(ps->Save(stm, FALSE), S_OK);
  ps->Release();
  LARGE_INTEGER zero{};
  stm->Seek(zero, STREAM_SEEK_SET, nullptr);
  // g starts at 1 point and normal weight, so equality after the load can only come from the
  // stream's data.
  IFont* g = MakeFont(10000);
  EXPECT_EQ(g->IsEqual(f), S_FALSE);
  ASSERT_EQ(g->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ps)), S_OK);
  ASSERT_EQ(ps->Load(stm), S_OK);
  ps->Release();
  stm->Release();
  EXPECT_EQ(g->IsEqual(f), S_OK);

  CPropertyBag* bag = CPropertyBag::Create();
  IPersistPropertyBag* pb = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb)), S_OK);
  ASSERT_EQ(pb->Save(bag, TRUE, TRUE), S_OK);
  pb->Release();
  std::vector<std::u16string> names;
  for (const auto& e : bag->Entries()) names.push_back(e.name);
  std::vector<std::u16string> expected = {u"Name", u"Size", u"Charset", u"Weight", u"Underline", u"Italic",
                                          u"Strikethrough"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(bag->Find(u"Size")->value.cyVal.int64, 97500);
  bag->Release();
  f->Release();
  g->Release();
}

TEST(Font, AStreamLoadTakesOnlySizesThatAPropertyTakes) {
  // charset, flags, weight, size, name length: a size at the limit loads,
  // one beyond it (or one that overflows the pixel height) does not.
  const struct {
    LONGLONG size;
    bool loads;
  } cases[] = {{16384LL * 10000, true}, {16384LL * 10000 + 1, false}, {0x7FFFFFFFFFFFFFFFLL, false}, {0, false}};
  for (const auto& c : cases) {
    // Numbers lie low byte first: the closing 0x90, 1 is 0x0190, a weight of 400.
    std::string bytes = {1, static_cast<char>(128), 0, 0, static_cast<char>(0x90), 1};
    // The limit, 163840000 or 0x09C40000, becomes 00 00 C4 09 and four zero bytes.
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((static_cast<ULONGLONG>(c.size) >> (8 * i)) & 0xFF);
    bytes += std::string(2, '\0');
    LPSTREAM stm = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stm);
    stm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    LARGE_INTEGER zero{};
    stm->Seek(zero, STREAM_SEEK_SET, nullptr);
    IFont* f = MakeFont(110000);
    IPersistStream* ps = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ps)), S_OK);
    EXPECT_EQ(SUCCEEDED(ps->Load(stm)), c.loads) << c.size;
    ps->Release();
    stm->Release();
    CY size{};
    f->get_Size(&size);
    // A refused load must leave the size that MakeFont set.
    EXPECT_EQ(size.int64, c.loads ? c.size : 110000);
    f->Release();
  }
  // The pixel height of any size stays a number of a font.
  CY huge;
  // The result equals that of the largest accepted size: 16384 points times 96 / 72 is 21845.33,
  // rounded to 21845.
  huge.int64 = 0x7FFFFFFFFFFFFFFFLL;
  EXPECT_EQ(FontHeightFromSize(huge), -21845);
}

}  // namespace

// Automation values: strings, conversions, copies and safe arrays.
#include <gtest/gtest.h>

#include "base/CodePage.h"
#include "ole/Dispatch.h"
#include "ole/OleVariant.h"
#include "ole/SafeArray.h"

namespace {

// The text is five UTF-16 units, the blank included, hence 10 bytes. The narrow literals match
// only if the compiler stores them in the same code page that BstrToAnsi and AnsiToBstr use. The
// half-width kana must come back half-width.
TEST(Bstr, CountsItsLengthAndConvertsToTheAnsiCodePage) {
  BSTR b = SysAllocString(u"ＭＳ 明朝");
  EXPECT_EQ(SysStringLen(b), 5u);
  EXPECT_EQ(SysStringByteLen(b), 10u);
  EXPECT_STREQ(BstrToAnsi(b), "ＭＳ 明朝");
  SysFreeString(b);
  BSTR a = AnsiToBstr("ﾃﾞｨｽﾊﾟｯﾁ");
  EXPECT_EQ(BstrToUtf16(a), u"ﾃﾞｨｽﾊﾟｯﾁ");
  SysFreeString(a);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  // With the length given, the zero in the middle is data: a, b, zero, c, d count as 5, and the
  // terminator at z[5] lies outside the count.
  BSTR z = SysAllocStringLen(u"ab\0cd", 5);
  EXPECT_EQ(SysStringLen(z), 5u);
  EXPECT_EQ(z[5], 0);
  SysFreeString(z);
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Out of range is
// an overflow and not a wrap: 70000 does not fit VT_I2, nor -1 VT_UI1. An empty string is a type
// mismatch while VT_EMPTY converts to 0, and a true VT_BOOL reads as -1.
TEST(Variant, ChangeTypeConvertsTheScalarTypes) {
  const struct {
    VARTYPE from;
    const char16_t* text;  // source as text when from is VT_BSTR
    double number;         // source otherwise
    VARTYPE to;
    HRESULT hr;
    double expect;  // numeric targets
  } cases[] = {
      {VT_I4, nullptr, 300, VT_I2, S_OK, 300},       {VT_I4, nullptr, 70000, VT_I2, DISP_E_OVERFLOW, 0},
      {VT_I4, nullptr, -32768, VT_I2, S_OK, -32768}, {VT_I4, nullptr, 5, VT_BOOL, S_OK, -1},
      {VT_I4, nullptr, 0, VT_BOOL, S_OK, 0},         {VT_BSTR, u" 42 ", 0, VT_I4, S_OK, 42},
      {VT_BSTR, u"-7", 0, VT_I2, S_OK, -7},          {VT_BSTR, u"&HFF", 0, VT_I4, S_OK, 255},
      {VT_BSTR, u"abc", 0, VT_I4, DISP_E_TYPEMISMATCH, 0}, {VT_BSTR, u"", 0, VT_I4, DISP_E_TYPEMISMATCH, 0},
      {VT_BSTR, u"True", 0, VT_BOOL, S_OK, -1},      {VT_BSTR, u"false", 0, VT_BOOL, S_OK, 0},
      {VT_BSTR, u"2.5", 0, VT_I4, S_OK, 2},          {VT_BSTR, u"3.5", 0, VT_I4, S_OK, 4},
      {VT_R8, nullptr, 2.5, VT_I2, S_OK, 2},         {VT_R8, nullptr, -2.5, VT_I4, S_OK, -2},
      {VT_R8, nullptr, 1e10, VT_I4, DISP_E_OVERFLOW, 0}, {VT_EMPTY, nullptr, 0, VT_I4, S_OK, 0},
      {VT_I2, nullptr, -1, VT_UI1, DISP_E_OVERFLOW, 0}, {VT_I4, nullptr, 255, VT_UI1, S_OK, 255},
  };
  for (const auto& c : cases) {
    COleVariant src, dst;
    // The fields are set directly so that the source has exactly the type under test. VT_EMPTY
    // matches no branch, as it carries no value.
    src.vt = c.from;
    if (c.from == VT_BSTR) src.bstrVal = Utf16ToBstr(c.text);
    else if (c.from == VT_I4) src.lVal = static_cast<LONG>(c.number);
    else if (c.from == VT_I2) src.iVal = static_cast<SHORT>(c.number);
    else if (c.from == VT_R8) src.dblVal = c.number;
    HRESULT hr = VariantChangeType(&dst, &src, 0, c.to);
    SCOPED_TRACE(testing::Message() << "from " << c.from << " " << c.number << " to " << c.to);
    EXPECT_EQ(hr, c.hr);
    // A refused conversion must leave the target empty, and there is then no number to compare.
    if (FAILED(hr)) {
      EXPECT_EQ(dst.vt, VT_EMPTY);
      continue;
    }
    EXPECT_EQ(dst.vt, c.to);
    // Going on to VT_R8 lets one column of expected numbers serve integer, byte and Boolean
    // targets alike.
    COleVariant r8;
    ASSERT_EQ(VariantChangeType(&r8, &dst, 0, VT_R8), S_OK);
    EXPECT_EQ(r8.dblVal, c.expect);
  }
}

TEST(Variant, ChangeTypeToTextAndCurrency) {
  COleVariant b, s, cy, back;
  b.vt = VT_BOOL;
  b.boolVal = VARIANT_TRUE;
  // VARIANT_TRUE is stored as -1, and that number is what the text shows unless VARIANT_ALPHABOOL
  // asks for the word.
  ASSERT_EQ(VariantChangeType(&s, &b, 0, VT_BSTR), S_OK);
  EXPECT_EQ(BstrToUtf16(s.bstrVal), u"-1");
  ASSERT_EQ(VariantChangeType(&s, &b, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(BstrToUtf16(s.bstrVal), u"True");
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"11.25");
  ASSERT_EQ(VariantChangeType(&cy, &text, 0, VT_CY), S_OK);
  // Currency is an integer count of ten-thousandths: 11.25 * 10000 = 112500, and the 9 below
  // becomes 90000.
  EXPECT_EQ(cy.cyVal.int64, 112500);
  ASSERT_EQ(VariantChangeType(&back, &cy, 0, VT_BSTR), S_OK);
  EXPECT_EQ(BstrToUtf16(back.bstrVal), u"11.25");
  // A plain VARIANT has no destructor, so its string is freed here; the COleVariant objects clear
  // themselves.
  VariantClear(&text);
  COleVariant i(9);
  ASSERT_EQ(VariantChangeType(&cy, &i, 0, VT_CY), S_OK);
  EXPECT_EQ(cy.cyVal.int64, 90000);
}

TEST(Variant, ByReferenceValuesAreFollowed) {
  LONG n = 12;
  COleVariant ref, out;
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &n;
  // The conversion reads n through the pointer. VariantCopyInd does the same but keeps the type,
  // so out ends as plain VT_I4 without VT_BYREF.
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I2), S_OK);
  EXPECT_EQ(out.iVal, 12);
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  // A reference owns nothing: clearing it leaves the target alone.
  ref.vt = VT_BSTR | VT_BYREF;
  BSTR s = SysAllocString(u"kept");
  ref.pbstrVal = &s;
  VariantClear(&ref);
  EXPECT_EQ(BstrToUtf16(s), u"kept");
  SysFreeString(s);
}

TEST(Variant, CopyIsDeepAndInPlaceChangeWorks) {
  COleVariant a, b;
  a.vt = VT_BSTR;
  a.bstrVal = SysAllocString(u"text");
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  // The two variants must hold different strings, because each frees its own when it is destroyed.
  EXPECT_NE(b.bstrVal, a.bstrVal);
  EXPECT_EQ(BstrToUtf16(b.bstrVal), u"text");
  COleVariant n;
  n.vt = VT_BSTR;
  n.bstrVal = SysAllocString(u"77");
  // Source and target are one object, so the number has to be taken from the string before the
  // string is freed.
  ASSERT_EQ(VariantChangeType(&n, &n, 0, VT_I4), S_OK);
  EXPECT_EQ(n.vt, VT_I4);
  EXPECT_EQ(n.lVal, 77);
}

TEST(SafeArray, DimensionsBoundsAndSizes) {
  // Each pair is a count and a lower bound, so the upper bound is lower + count - 1: {3, -4} runs
  // from -4 to -2 and {5, 10} from 10 to 14.
  SAFEARRAYBOUND b[3] = {{2, 1}, {3, -4}, {5, 10}};
  SAFEARRAY* psa = SafeArrayCreate(VT_I2, 3, b);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 3u);
  EXPECT_EQ(SafeArrayGetElemsize(psa), 2u);
  const LONG lower[3] = {1, -4, 10}, upper[3] = {2, -2, 14};
  for (UINT d = 1; d <= 3; ++d) {
    LONG lo, hi;
    ASSERT_EQ(SafeArrayGetLBound(psa, d, &lo), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(psa, d, &hi), S_OK);
    EXPECT_EQ(lo, lower[d - 1]);
    EXPECT_EQ(hi, upper[d - 1]);
  }
  LONG x;
  // Dimensions are numbered from 1, which makes 0 as wrong as 4 in an array of three.
  EXPECT_EQ(SafeArrayGetLBound(psa, 4, &x), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(psa, 0, &x), DISP_E_BADINDEX);
  VARTYPE vt;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_I2);
  EXPECT_EQ(psa->rgsabound[0].cElements, 5u);  // stored rightmost first
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

  const struct {
    VARTYPE vt;
    UINT size;
  } sizes[] = {{VT_UI1, 1}, {VT_I2, 2}, {VT_BOOL, 2}, {VT_I4, 4}, {VT_R8, 8}, {VT_CY, 8},
               {VT_BSTR, sizeof(void*)}, {VT_VARIANT, sizeof(VARIANT)}};
  for (const auto& s : sizes) {
    SAFEARRAY* p = SafeArrayCreateVector(s.vt, 0, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(SafeArrayGetElemsize(p), s.size) << s.vt;
    SafeArrayDestroy(p);
  }
  // No dimensions and no element type are both refused. In the last request the product of the
  // three counts alone is near 2 to the 96th, so the size calculation has to notice the overflow
  // instead of allocating a wrapped size.
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 0, b), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 4), nullptr);
  SAFEARRAYBOUND more[3] = {{0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 3, more), nullptr);
}

TEST(SafeArray, LockedArrayIsNotDestroyedAndCopiesAreDeep) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
  void* data = nullptr;
  // Access locks the array. Until the matching unaccess, both SafeArrayDestroy and VariantClear
  // must refuse and leave the contents usable, since the test goes on with the same psa.
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  // The array takes over this string and frees it when it is destroyed itself.
  static_cast<BSTR*>(data)[1] = SysAllocString(u"second");
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_BSTR;
  // From here v owns psa, which is why the test ends with VariantClear and makes no further call
  // to SafeArrayDestroy.
  v.parray = psa;
  EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
  // The lock count is already back at zero, so one unaccess too many is reported.
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
  ASSERT_NE(copy.parray, psa);
  BSTR* c = static_cast<BSTR*>(copy.parray->pvData);
  // Element 0 was not set, and the copy keeps it null instead of making an empty string of it.
  EXPECT_EQ(c[0], nullptr);
  EXPECT_EQ(BstrToUtf16(c[1]), u"second");
  EXPECT_NE(c[1], static_cast<BSTR*>(psa->pvData)[1]);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(VariantClear(&v), S_OK);
}

}  // namespace

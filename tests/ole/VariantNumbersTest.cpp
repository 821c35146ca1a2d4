// VariantChangeType among the numeric types hosts pass (C#, Python and Qt
// send floats, unsigned and 64-bit values): exact integers, half to even from
// fractions, DISP_E_OVERFLOW out of range, VARIANT_TRUE as all bits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/CodePage.h"
#include "ole/OleVariant.h"

namespace {

// A source value of any numeric type, or a text.
struct Src {
  VARTYPE vt;
  // Long double on x86-64 has a 64-bit significand, so 18446744073709551615 reaches Make
  // unrounded; a double would turn it into 18446744073709551616, one past the VT_UI8 range.
  long double n;
  // Read only for VT_BSTR, whose rows pass 0 as n; the other rows leave it null.
  const char16_t* text = nullptr;
};

// Sets the tag and the matching field by hand, so the source does not depend on the conversions
// being tested. The number must fit the type, since casting an out-of-range floating value to an
// integer is undefined. Types without a case, here VT_NULL and VT_ERROR, get the tag alone.
COleVariant Make(const Src& s) {
  COleVariant v;
  v.vt = s.vt;
  switch (s.vt) {
    case VT_I1: v.cVal = static_cast<CHAR>(s.n); break;
    case VT_UI1: v.bVal = static_cast<BYTE>(s.n); break;
    case VT_I2: v.iVal = static_cast<SHORT>(s.n); break;
    case VT_UI2: v.uiVal = static_cast<USHORT>(s.n); break;
    case VT_I4: v.lVal = static_cast<LONG>(s.n); break;
    case VT_UI4: v.ulVal = static_cast<ULONG>(s.n); break;
    case VT_INT: v.intVal = static_cast<INT>(s.n); break;
    case VT_UINT: v.uintVal = static_cast<UINT>(s.n); break;
    case VT_I8: v.llVal = static_cast<LONGLONG>(s.n); break;
    case VT_UI8: v.ullVal = static_cast<ULONGLONG>(s.n); break;
    // The cast picks the nearest float: 0.1 becomes 0.10000000149011612, which the row to VT_R8
    // expects to see in full.
    case VT_R4: v.fltVal = static_cast<float>(s.n); break;
    case VT_R8: v.dblVal = static_cast<double>(s.n); break;
    // A currency is a count of ten-thousandths, so 1.2345 is stored as 12345. Rounding matters
    // because the product can land just below the whole number, where a plain cast would give
    // 12344.
    case VT_CY: v.cyVal.int64 = std::llround(static_cast<double>(s.n * 10000)); break;
    case VT_BOOL: v.boolVal = s.n ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: v.bstrVal = Utf16ToBstr(s.text); break;
    default: break;
  }
  return v;
}

// The converted value read straight from its field.
std::string Read(const VARIANT& v) {
  // The longest %.17g text, such as -1.7976931348623157e+308, takes 24 characters, so 64 leaves
  // room.
  char buf[64];
  switch (v.vt) {
    // A CHAR promotes to int here, so -5 reads as "-5" and not as a character.
    case VT_I1: return std::to_string(v.cVal);
    case VT_UI1: return std::to_string(v.bVal);
    case VT_I2: return std::to_string(v.iVal);
    case VT_UI2: return std::to_string(v.uiVal);
    case VT_I4: return std::to_string(v.lVal);
    case VT_UI4: return std::to_string(v.ulVal);
    case VT_INT: return std::to_string(v.intVal);
    case VT_UINT: return std::to_string(v.uintVal);
    case VT_I8: return std::to_string(v.llVal);
    case VT_UI8: return std::to_string(v.ullVal);
    // Nine significant digits tell any float from its neighbours, so 3.4e38 shows the value really
    // stored, 3.39999995e+38. A double needs seventeen.
    case VT_R4: std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v.fltVal)); return buf;
    case VT_R8: std::snprintf(buf, sizeof buf, "%.17g", v.dblVal); return buf;
    // Shows the raw count, so 1.5 reads as 15000/10000 and no division can round an error away.
    case VT_CY: return std::to_string(v.cyVal.int64) + "/10000";
    case VT_BOOL: return std::to_string(v.boolVal);
    case VT_BSTR: return Utf16ToUtf8(BstrToUtf16(v.bstrVal));
    // Reached by the trace text for VT_NULL and VT_ERROR sources.
    default: return "?";
  }
}

// OVER is for a number the target cannot hold, such as the text 300 to VT_I1; MISMATCH is for what
// is no number, such as the text x.
constexpr HRESULT OK = S_OK, OVER = DISP_E_OVERFLOW, MISMATCH = DISP_E_TYPEMISMATCH;
// Passed to Make, which stores any nonzero number as VARIANT_TRUE, so kTrue goes in as 1 and is
// held as -1.
constexpr long double kTrue = 1, kFalse = 0;

// Rounding comes before the range check: -0.5 rounds to 0 and fits VT_UI4, -0.6 rounds to -1 and
// does not, and 255.5 rounds to 256, one too many for VT_UI1. Currency is limited by its scaled
// count: 922337203685478 times 10000 is 9223372036854780000, above the largest signed 64-bit
// value, 9223372036854775807.
TEST(VariantNumbers, ChangeTypeAmongTheNumericTypes) {
  const struct {
    Src from;
    VARTYPE to;
    HRESULT hr;
    // Left empty in rows that expect a failure, where the loop moves on before comparing it.
    const char* value;  // as Read gives it
  } cases[] = {
      // Fractions round half to even, into every integer type.
      {{VT_R8, 2.5}, VT_I4, OK, "2"},
      {{VT_R8, 3.5}, VT_I4, OK, "4"},
      {{VT_R8, -2.5}, VT_I8, OK, "-2"},
      {{VT_R8, -3.5}, VT_INT, OK, "-4"},
      {{VT_R8, 0.5}, VT_UI1, OK, "0"},
      {{VT_R8, 1.5}, VT_UI2, OK, "2"},
      {{VT_R8, -0.5}, VT_UI4, OK, "0"},
      {{VT_R8, -0.6}, VT_UI4, OVER, ""},
      {{VT_R4, 2.5}, VT_UI1, OK, "2"},
      {{VT_R4, 255.5}, VT_UI1, OVER, ""},
      {{VT_R4, 127.4}, VT_I1, OK, "127"},
      {{VT_R4, 12345}, VT_UINT, OK, "12345"},
      {{VT_R8, 1.8e19}, VT_UI8, OK, "18000000000000000000"},
      {{VT_R8, 1.9e19}, VT_UI8, OVER, ""},
      {{VT_R8, 9.3e18}, VT_I8, OVER, ""},
      {{VT_R8, NAN}, VT_I4, OVER, ""},
      {{VT_R8, INFINITY}, VT_I2, OVER, ""},
      // Whole numbers convert exactly, within the target's range.
      {{VT_I4, -1}, VT_UI4, OVER, ""},
      {{VT_I4, -1}, VT_UI1, OVER, ""},
      {{VT_I2, -1}, VT_UI8, OVER, ""},
      {{VT_UI4, 4294967295.0L}, VT_I4, OVER, ""},
      {{VT_UI4, 4294967295.0L}, VT_I8, OK, "4294967295"},
      {{VT_UI4, 4294967295.0L}, VT_UINT, OK, "4294967295"},
      {{VT_I8, 9223372036854775807.0L}, VT_UI8, OK, "9223372036854775807"},
      {{VT_I8, -9223372036854775808.0L}, VT_UI8, OVER, ""},
      {{VT_I8, -9223372036854775808.0L}, VT_I4, OVER, ""},
      {{VT_UI8, 18446744073709551615.0L}, VT_I8, OVER, ""},
      {{VT_UI8, 18446744073709551615.0L}, VT_R8, OK, "1.8446744073709552e+19"},
      {{VT_UI2, 65535}, VT_I2, OVER, ""},
      {{VT_UI2, 65535}, VT_I4, OK, "65535"},
      {{VT_I1, -128}, VT_I2, OK, "-128"},
      {{VT_UI1, 200}, VT_I1, OVER, ""},
      {{VT_INT, -7}, VT_R4, OK, "-7"},
      {{VT_UINT, 7}, VT_R8, OK, "7"},
      // VARIANT_TRUE is -1: all the bits of an unsigned type.
      {{VT_BOOL, kTrue}, VT_UI1, OK, "255"},
      {{VT_BOOL, kTrue}, VT_UI2, OK, "65535"},
      {{VT_BOOL, kTrue}, VT_UI4, OK, "4294967295"},
      {{VT_BOOL, kTrue}, VT_UINT, OK, "4294967295"},
      {{VT_BOOL, kTrue}, VT_UI8, OK, "18446744073709551615"},
      {{VT_BOOL, kTrue}, VT_I1, OK, "-1"},
      {{VT_BOOL, kTrue}, VT_I8, OK, "-1"},
      {{VT_BOOL, kTrue}, VT_R4, OK, "-1"},
      {{VT_BOOL, kTrue}, VT_CY, OK, "-10000/10000"},
      {{VT_BOOL, kFalse}, VT_UI1, OK, "0"},
      // To Boolean: anything but zero is true.
      {{VT_R4, 0.5}, VT_BOOL, OK, "-1"},
      {{VT_R4, 0}, VT_BOOL, OK, "0"},
      {{VT_UI8, 18446744073709551615.0L}, VT_BOOL, OK, "-1"},
      {{VT_INT, 5}, VT_BOOL, OK, "-1"},
      // Single precision: its range and its seven digits.
      {{VT_R8, 1e300}, VT_R4, OVER, ""},
      {{VT_R8, -1e39}, VT_R4, OVER, ""},
      {{VT_R8, 3.4e38}, VT_R4, OK, "3.39999995e+38"},
      {{VT_R4, 0.1}, VT_R8, OK, "0.10000000149011612"},
      {{VT_R4, 0.1}, VT_BSTR, OK, "0.1"},
      {{VT_R4, 1234567.0}, VT_BSTR, OK, "1234567"},
      // Currency: exact counts, half to even to whole numbers.
      {{VT_CY, 2.5}, VT_I4, OK, "2"},
      {{VT_CY, 3.5}, VT_UI1, OK, "4"},
      {{VT_CY, -2.5}, VT_I8, OK, "-2"},
      {{VT_CY, 1.2345}, VT_R4, OK, "1.23450005"},
      {{VT_I8, 5}, VT_CY, OK, "50000/10000"},
      {{VT_UI8, 18446744073709551615.0L}, VT_CY, OVER, ""},
      {{VT_I8, 922337203685478.0L}, VT_CY, OVER, ""},
      {{VT_R4, 1.5}, VT_CY, OK, "15000/10000"},
      // Texts: whole numbers exactly, to every type.
      {{VT_BSTR, 0, u"18446744073709551615"}, VT_UI8, OK, "18446744073709551615"},
      {{VT_BSTR, 0, u"-9223372036854775808"}, VT_I8, OK, "-9223372036854775808"},
      {{VT_BSTR, 0, u"18446744073709551616"}, VT_UI8, OVER, ""},
      {{VT_BSTR, 0, u"2.5"}, VT_I1, OK, "2"},
      {{VT_BSTR, 0, u"300"}, VT_I1, OVER, ""},
      {{VT_BSTR, 0, u"-1"}, VT_UI2, OVER, ""},
      {{VT_BSTR, 0, u" 1.5 "}, VT_R4, OK, "1.5"},
      {{VT_BSTR, 0, u"&HFF"}, VT_UI2, OK, "255"},
      {{VT_BSTR, 0, u"&O777"}, VT_UINT, OK, "511"},
      {{VT_BSTR, 0, u"&HFFFFFFFF"}, VT_I4, OK, "-1"},
      {{VT_BSTR, 0, u"&H-1"}, VT_I4, MISMATCH, ""},
      {{VT_BSTR, 0, u"x"}, VT_UI8, MISMATCH, ""},
      // And back to text.
      {{VT_UI8, 18446744073709551615.0L}, VT_BSTR, OK, "18446744073709551615"},
      {{VT_I8, -9223372036854775807.0L}, VT_BSTR, OK, "-9223372036854775807"},
      {{VT_I1, -5}, VT_BSTR, OK, "-5"},
      {{VT_UINT, 4000000000.0L}, VT_BSTR, OK, "4000000000"},
      // What is no number stays refused.
      {{VT_NULL, 0}, VT_R4, MISMATCH, ""},
      {{VT_ERROR, 0}, VT_UI4, MISMATCH, ""},
  };
  for (const auto& c : cases) {
    COleVariant src = Make(c.from);
    SCOPED_TRACE(testing::Message() << "from " << c.from.vt << " " << Read(src) << " to " << c.to);
    // A fresh target for each row keeps one result from passing for the next, and lets the failure
    // branch see that the target is still empty.
    COleVariant dst;
    HRESULT hr = VariantChangeType(&dst, &src, 0, c.to);
    EXPECT_EQ(hr, c.hr);
    if (FAILED(hr)) {
      EXPECT_EQ(dst.vt, VT_EMPTY);
      continue;
    }
    EXPECT_EQ(dst.vt, c.to);
    EXPECT_EQ(Read(dst), c.value);
  }
}

// With VT_BYREF the variant holds only a pointer to the caller's variable, so the conversion has
// to read through it at the width and sign the tag names. The variables are declared before ref
// and outlive it.
TEST(VariantNumbers, ByReferenceSourcesOfEveryNumericType) {
  float f = 41.5f;
  // 2 to the 40th, 1099511627776, has its low 32 bits all zero, so reading only half of the value
  // would give 0.
  ULONGLONG u = 1ull << 40;
  // Above 32767, so it overflows VT_I2 yet fits VT_UI4; read as signed it would be -5536.
  USHORT w = 60000;
  COleVariant ref, out;
  ref.vt = VT_R4 | VT_BYREF;
  ref.pfltVal = &f;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 42);
  ref.vt = VT_UI8 | VT_BYREF;
  ref.pullVal = &u;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 1099511627776.0);
  ref.vt = VT_UI2 | VT_BYREF;
  ref.puiVal = &w;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I2), DISP_E_OVERFLOW);
  // The same source again after the refused conversion: the overflow came from the target type,
  // not from reading the reference.
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_UI4), S_OK);
  EXPECT_EQ(out.ulVal, 60000u);
}

}  // namespace

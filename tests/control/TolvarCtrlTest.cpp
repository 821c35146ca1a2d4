// The control object through IDispatch by member names, as a script host
// drives it: properties, clamps, read-only and design-time members, the
// byte-array argument and the errors of the control.
#include <gtest/gtest.h>

#include "DispDriver.h"
#include "shell/TolvarCtrl.h"
#include "testkit/TempFolder.h"
#include "ui/TestHooks.h"

namespace {

// Gives each test a fresh control with its defaults loaded and no window. The prefix is a member,
// so it is in place before SetUp creates the control and goes only after TearDown has released it.
class TolvarCtrlTest : public ::testing::Test {
 protected:
  // The type information is looked up in the registry: the test's own.
  CTempPrefix m_prefix;
  void SetUp() override {
    // The fixture holds this one reference and TearDown gives it back. TearDown runs even when the
    // ASSERT on InitNew fails, so the control is released then too.
    m_p = new CTolvarCtrl;
    ASSERT_EQ(m_p->InitNew(), S_OK);
  }
  void TearDown() override { m_p->Release(); }

  // Reads a property as a 32-bit number whatever its own type is. A Boolean true is VARIANT_TRUE
  // and so comes back as -1, which is why the tables expect -1 for properties that are on.
  LONG GetLong(const std::u16string& name) {
    Answer a = d().Get(name);
    EXPECT_EQ(a.hr, S_OK) << Utf16ToUtf8(name);
    Var v;
    EXPECT_EQ(VariantChangeType(&v.v, &a.result.v, 0, VT_I4), S_OK);
    return v.v.lVal;
  }
  // An error raised by the control itself arrives as DISP_E_EXCEPTION, with the real code and text
  // in the EXCEPINFO. Errors found by Invoke, such as a wrong argument count, come straight back
  // in hr and are not for this helper.
  void ExpectError(const Answer& a, SCODE sc, const char* text) {
    EXPECT_EQ(a.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(a.excep.scode, sc);
    EXPECT_STREQ(a.Description(), text);
    EXPECT_EQ(a.excep.dwHelpContext, 0u);
  }
  // Sets the baseline for a later IsDirty check: S_OK after this can only come from what the test
  // did in between. S_FALSE is the answer for "not dirty", so a SUCCEEDED test could not tell the
  // two apart.
  void ClearDirty() {
    m_p->SetModifiedFlag(FALSE);
    ASSERT_EQ(m_p->IsDirty(), S_FALSE);
  }
  CDispDriver d() { return CDispDriver(static_cast<IDispatch*>(m_p)); }

  CTolvarCtrl* m_p = nullptr;
};

// Colours are in COLORREF order, blue in the high byte: 0x0000FF is red. No window exists yet, so
// hWnd reads 0 and m_pEdit is null at the end.
TEST_F(TolvarCtrlTest, ResetGivesTheDefaults) {
  const struct {
    const char16_t* name;
    LONG value;
  } cases[] = {{u"FixBackColor", 0x808080}, {u"FixForeColor", 0x0000FF}, {u"EditBackColor", 0xFFFFFF},
               {u"EditForeColor", 0x000000}, {u"EditCurColor", 0x00FF00}, {u"ReadOnly", 0},
               {u"PopupMenu", -1},           {u"UndoMax", 16},            {u"UndoBufSize", 1},
               {u"TextEncode", ENCODE_SJIS}, {u"Enabled", -1},            {u"BorderStyle", 0},
               {u"hWnd", 0},                 {u"TextCodePage", 932},      {u"SearchWholeChars", 0}};
  for (const auto& c : cases) EXPECT_EQ(GetLong(c.name), c.value) << Utf16ToUtf8(c.name);

  Answer font = d().Get(u"DispFont");
  ASSERT_EQ(font.hr, S_OK);
  // The type is checked before pdispVal is read, since the union member means nothing under
  // another vt.
  ASSERT_EQ(font.result.v.vt, VT_DISPATCH);
  CDispDriver f(font.result.v.pdispVal);
  Answer name = f.Get(u"Name");
  EXPECT_EQ(BstrToUtf16(name.result.v.bstrVal), u"ＭＳ 明朝");
  Answer size = f.Get(u"Size");
  ASSERT_EQ(size.result.v.vt, VT_CY);
  // A CY counts ten-thousandths, so 110000 is 11 points.
  EXPECT_EQ(size.result.v.cyVal.int64, 110000);
  EXPECT_EQ(f.Get(u"Weight").result.v.iVal, 400);
  EXPECT_EQ(f.Get(u"Charset").result.v.iVal, 128);
  for (const char16_t* style : {u"Bold", u"Italic", u"Underline", u"Strikethrough"})
    EXPECT_EQ(f.Get(style).result.v.boolVal, VARIANT_FALSE) << Utf16ToUtf8(style);

  // 11 points are 15 pixels at 96 dots per inch.
  EXPECT_EQ(m_p->m_nLineHeight, 15);
  EXPECT_EQ(m_p->m_nCharWidth, 8);
  // Two pixels more than the line height, here 15 + 2; the font test below expects the same with
  // 27 and 29.
  EXPECT_EQ(m_p->m_nHeaderHeight, 17);
  EXPECT_FALSE(m_p->m_bModified);
  EXPECT_FALSE(m_p->m_bOverwrite);
  EXPECT_EQ(m_p->m_pEdit, nullptr);
}

TEST_F(TolvarCtrlTest, NamesAreFoundWithoutRegardToCase) {
  HRESULT hr;
  EXPECT_EQ(d().Id(u"fixbackcolor", &hr), 1);
  EXPECT_EQ(hr, S_OK);
  // InvokeChecksItsArguments puts UndoMax through this number without asking for the name, so the
  // two places must change together.
  EXPECT_EQ(d().Id(u"UNDOMAX"), 14);
  EXPECT_EQ(d().Id(u"select"), 22);
  EXPECT_EQ(d().Id(u"ABOUTBOX"), DISPID_ABOUTBOX);
  // A name that is not found gives both an id of DISPID_UNKNOWN and an error code, and both are
  // checked.
  EXPECT_EQ(d().Id(u"NoSuchMember", &hr), DISPID_UNKNOWN);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
}

TEST_F(TolvarCtrlTest, UndoLimitsAreClamped) {
  const struct {
    const char16_t* name;
    SHORT set, get;
  } cases[] = {{u"UndoBufSize", 0, 1},   {u"UndoBufSize", 17, 16}, {u"UndoBufSize", -1, 16},
               {u"UndoBufSize", 16, 16}, {u"UndoBufSize", 7, 7},   {u"UndoBufSize", 1, 1},
               {u"UndoMax", 300, 256},   {u"UndoMax", -5, 256},    {u"UndoMax", 0, 1},
               {u"UndoMax", 256, 256},   {u"UndoMax", 100, 100},   {u"UndoMax", -32768, 256}};
  // Zero goes to the lower limit, but negative values go to the upper one: UndoBufSize -1 gives 16
  // and UndoMax -5 gives 256, just as a value that is too large does.
  for (const auto& c : cases) {
    ClearDirty();
    EXPECT_EQ(d().Put(c.name, Var::I2(c.set)).hr, S_OK);
    EXPECT_EQ(GetLong(c.name), c.get) << Utf16ToUtf8(c.name) << " " << c.set;
    // These setters mark the control dirty even when the stored value stays the same: UndoBufSize
    // is already 16 from the -1 row when 16 is put. TextEncode and TextCodePage differ in this.
    EXPECT_EQ(m_p->IsDirty(), S_OK);
  }
  // Arguments are coerced to the property's type first.
  EXPECT_EQ(d().Put(u"UndoMax", Var::Str(u"32")).hr, S_OK);
  EXPECT_EQ(GetLong(u"UndoMax"), 32);
  // 70000 does not fit the property's 16-bit type, so the coercion fails before the setter could
  // clamp it to 256, and the 32 from the line before stays.
  Answer big = d().Put(u"UndoMax", Var::I4(70000));
  EXPECT_EQ(big.hr, DISP_E_OVERFLOW);
  EXPECT_EQ(GetLong(u"UndoMax"), 32);
}

TEST_F(TolvarCtrlTest, SettersStoreAndMarkTheContainerDirty) {
  const struct {
    const char16_t* name;
    LONG value;
  } cases[] = {{u"FixBackColor", 0x12345678}, {u"FixForeColor", -1}, {u"EditBackColor", 0},
               {u"EditForeColor", 0x00ABCDEF}, {u"EditCurColor", 64}, {u"ReadOnly", -1},
               {u"PopupMenu", 0},              {u"TextEncode", 5},  {u"TextEncode", -3},
               {u"Enabled", 0},                {u"BorderStyle", 1}};
  // Values are stored as given, without a clamp: a colour may use all 32 bits, and TextEncode
  // keeps 5 and even -3. Each row differs from the value held before it, which matters for
  // TextEncode, where an equal value would leave the control clean.
  for (const auto& c : cases) {
    ClearDirty();
    Var value = Var::I4(c.value);
    EXPECT_EQ(d().Put(c.name, value).hr, S_OK) << Utf16ToUtf8(c.name);
    EXPECT_EQ(GetLong(c.name), c.value) << Utf16ToUtf8(c.name);
    EXPECT_EQ(m_p->IsDirty(), S_OK) << Utf16ToUtf8(c.name);
  }
  // None of them is about the data.
  EXPECT_FALSE(m_p->m_bModified);
}

TEST_F(TolvarCtrlTest, TextEncodeSetToItsValueChangesNothing) {
  ClearDirty();
  // ENCODE_SJIS is the default, so this put is no change; the ENCODE_NONE below is one.
  EXPECT_EQ(d().Put(u"TextEncode", Var::I4(ENCODE_SJIS)).hr, S_OK);
  EXPECT_EQ(m_p->IsDirty(), S_FALSE);
  EXPECT_EQ(d().Put(u"TextEncode", Var::I4(ENCODE_NONE)).hr, S_OK);
  EXPECT_EQ(m_p->IsDirty(), S_OK);
}

// The three code pages are taken; anything else is refused with the value
// kept and the container not told of a change.
TEST_F(TolvarCtrlTest, TextCodePageTakesTheThreeCodePagesAndRefusesTheRest) {
  // The order matters. The control starts at 932, so each put is a real change: 932 to 51932, to
  // 65001, and back to 932. With 932 first, that put would leave the control clean and the dirty
  // check would fail.
  for (LONG cp : {51932, 65001, 932}) {
    ClearDirty();
    EXPECT_EQ(d().Put(u"TextCodePage", Var::I4(cp)).hr, S_OK) << cp;
    EXPECT_EQ(GetLong(u"TextCodePage"), cp);
    EXPECT_EQ(m_p->IsDirty(), S_OK) << cp;
  }
  ClearDirty();
  EXPECT_EQ(d().Put(u"TextCodePage", Var::I4(932)).hr, S_OK);
  EXPECT_EQ(m_p->IsDirty(), S_FALSE);
  // Moves away from the default, so that a refused put which reset the property to 932 would not
  // pass for one that kept the value.
  ASSERT_EQ(d().Put(u"TextCodePage", Var::I4(65001)).hr, S_OK);
  // Includes close neighbours of the accepted numbers, 65000 and 65002 around 65001 and 51931
  // below 51932, so a range check in place of exact values would fail.
  for (LONG bad : {0, -1, 1252, 20932, 50220, 65000, 65002, 51931}) {
    ClearDirty();
    ExpectError(d().Put(u"TextCodePage", Var::I4(bad)), CTL_E_INVALIDPROPERTYVALUE, kBadCodePageText);
    EXPECT_EQ(GetLong(u"TextCodePage"), 65001) << bad;
    EXPECT_EQ(m_p->IsDirty(), S_FALSE) << bad;
  }
  // TextEncode keeps its own values alongside.
  EXPECT_EQ(GetLong(u"TextEncode"), ENCODE_SJIS);
}

TEST_F(TolvarCtrlTest, SearchWholeCharsIsABoolean) {
  ClearDirty();
  EXPECT_EQ(d().Put(u"SearchWholeChars", Var::Bool(true)).hr, S_OK);
  // True is read back as VARIANT_TRUE, which is -1 and not 1.
  EXPECT_EQ(GetLong(u"SearchWholeChars"), -1);
  EXPECT_EQ(m_p->IsDirty(), S_OK);
  EXPECT_EQ(d().Put(u"SearchWholeChars", Var::Bool(false)).hr, S_OK);
  EXPECT_EQ(GetLong(u"SearchWholeChars"), 0);
}

TEST_F(TolvarCtrlTest, BorderStyleTakesNoneOrSingle) {
  // 2 is the first value past the accepted 0 and 1. It fits the type, so the refusal comes from
  // the setter and not from the coercion.
  Answer a = d().Put(u"BorderStyle", Var::I2(2));
  EXPECT_EQ(a.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(a.excep.scode, CTL_E_INVALIDPROPERTYVALUE);
  EXPECT_EQ(GetLong(u"BorderStyle"), 0);
}

TEST_F(TolvarCtrlTest, ReadOnlyPropertiesRefuseToBeSet) {
  for (const char16_t* name : {u"SelStart", u"SelEnd", u"Modified", u"DataLength", u"hWnd"})
    ExpectError(d().Put(name, Var::I4(1)), CTL_E_SETNOTSUPPORTED, AfxGetControlErrorText(CTL_E_SETNOTSUPPORTED));
  // Pins the number that a host sees: the low word is the control error number, and 0x17F is 383.
  EXPECT_EQ(CTL_E_SETNOTSUPPORTED, static_cast<HRESULT>(0x800A017F));
}

// Hosts in C#, Python or Qt pass floats, unsigned and 64-bit values to the
// colour and count properties and to method arguments.
TEST_F(TolvarCtrlTest, PropertiesAndArgumentsTakeEveryNumericType) {
  // Builds a variant of a type for which the Var helpers used here have no maker. The tag is set
  // first and the callback fills the matching union member; a captureless lambda converts to the
  // plain function pointer.
  auto make = [](VARTYPE vt, void (*set)(VARIANT&)) {
    Var v;
    v.v.vt = vt;
    set(v.v);
    return v;
  };
  // The stored column is what the property holds after the put. The rows run in order on one
  // control: the last two overflow a 32-bit long and must leave the 99 of the row before them. 2.5
  // gives 2, since a half rounds to the even neighbour.
  const struct {
    const char* what;
    Var value;
    HRESULT hr;
    LONG stored;
  } cases[] = {
      {"a float", make(VT_R4, [](VARIANT& v) { v.fltVal = 12345.0f; }), S_OK, 12345},
      {"a float, half to even", make(VT_R4, [](VARIANT& v) { v.fltVal = 2.5f; }), S_OK, 2},
      {"an unsigned long", make(VT_UI4, [](VARIANT& v) { v.ulVal = 0x00ABCDEF; }), S_OK, 0x00ABCDEF},
      {"an int", make(VT_INT, [](VARIANT& v) { v.intVal = 77; }), S_OK, 77},
      {"an unsigned int", make(VT_UINT, [](VARIANT& v) { v.uintVal = 88; }), S_OK, 88},
      {"a char", make(VT_I1, [](VARIANT& v) { v.cVal = -5; }), S_OK, -5},
      {"an unsigned short", make(VT_UI2, [](VARIANT& v) { v.uiVal = 60000; }), S_OK, 60000},
      {"a long long", make(VT_I8, [](VARIANT& v) { v.llVal = 1 << 20; }), S_OK, 1 << 20},
      {"an unsigned long long", make(VT_UI8, [](VARIANT& v) { v.ullVal = 99; }), S_OK, 99},
      {"a double beyond 32 bits", make(VT_R8, [](VARIANT& v) { v.dblVal = 1e10; }), DISP_E_OVERFLOW, 99},
      {"an unsigned long beyond a long", make(VT_UI4, [](VARIANT& v) { v.ulVal = 0xFFFFFFFF; }), DISP_E_OVERFLOW, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(d().Put(u"FixBackColor", c.value).hr, c.hr);
    EXPECT_EQ(GetLong(u"FixBackColor"), c.stored);
  }
  // The target here is 16 bits wide, so the unsigned 64-bit value has to be narrowed and not just
  // relabelled.
  Var twenty = make(VT_UI8, [](VARIANT& v) { v.ullVal = 20; });
  EXPECT_EQ(d().Put(u"UndoMax", twenty).hr, S_OK);
  EXPECT_EQ(GetLong(u"UndoMax"), 20);
  ASSERT_EQ(m_p->m_buffer.Assign(reinterpret_cast<const BYTE*>("abcdef"), 6), TRUE);
  Var bytes = Var::Array(VT_UI1, 4);
  // The size is a float and must reach GetData as the number 4; only the success of the call is
  // checked.
  Answer got = d().Call(u"GetData", {bytes, make(VT_R4, [](VARIANT& v) { v.fltVal = 4.0f; })});
  EXPECT_EQ(got.hr, S_OK);
}

TEST_F(TolvarCtrlTest, RunModeGettersDoNotAnswerAtDesignTime) {
  // A site built with 0 reports design time. It lives on the stack while the control lives until
  // TearDown, so it has to be detached before the test ends.
  CTestSite design(0);
  m_p->SetClientSite(&design);
  for (const char16_t* name : {u"SelStart", u"SelEnd", u"Modified", u"DataLength"})
    ExpectError(d().Get(name), CTL_E_GETNOTSUPPORTED, AfxGetControlErrorText(CTL_E_GETNOTSUPPORTED));
  EXPECT_EQ(CTL_E_GETNOTSUPPORTED, static_cast<HRESULT>(0x800A018A));
  // Everything else behaves the same at design time, GetData too.
  EXPECT_EQ(GetLong(u"UndoMax"), 16);
  Var bytes = Var::Array(VT_UI1, 4);
  Answer got = d().Call(u"GetData", {bytes, Var::I4(4)});
  EXPECT_EQ(got.hr, S_OK);
  // The buffer is empty, so the call succeeds with nothing copied where the getters above raise an
  // error.
  EXPECT_EQ(got.result.v.lVal, 0);
  m_p->SetClientSite(nullptr);
  // Only the site's own reference is left, so the control gave back every one it took.
  EXPECT_EQ(design.m_cRef, 1u);
}

TEST_F(TolvarCtrlTest, RunModeWhenTheSiteSaysSoOrSaysNothing) {
  // Both 1 and -1 count as run mode; only the 0 of the test above makes the getters refuse. The
  // site is local to the loop body and is detached at the end of each round.
  for (int userMode : {1, -1}) {
    CTestSite site(userMode);
    m_p->SetClientSite(&site);
    ASSERT_EQ(m_p->m_buffer.Assign(reinterpret_cast<const BYTE*>("abcde"), 5), TRUE);
    EXPECT_EQ(GetLong(u"DataLength"), 5);
    EXPECT_EQ(GetLong(u"Modified"), 0);
    // The selection belongs to the editor, which comes with the window.
    ExpectError(d().Get(u"SelStart"), CTL_E_ILLEGALFUNCTIONCALL, kNoWindowText);
    ExpectError(d().Get(u"SelEnd"), CTL_E_ILLEGALFUNCTIONCALL, kNoWindowText);
    m_p->SetClientSite(nullptr);
  }
}

// Wrong byte-array arguments, each method: the first error is the type's.
TEST_F(TolvarCtrlTest, ByteArrayArgumentMustBeAnArrayOfBytesByValue) {
  // Must outlive byref, which holds the address of this variant's array pointer and not an array
  // of its own.
  Var bytes = Var::Array(VT_UI1, 8);
  Var byref;
  byref.v.vt = VT_ARRAY | VT_UI1 | VT_BYREF;
  byref.v.pparray = &bytes.v.parray;
  std::vector<std::pair<const char*, Var>> wrong = {
      {"string", Var::Str(u"12345678")}, {"number", Var::I4(8)}, {"short array", Var::Array(VT_I2, 8)},
      {"by reference", byref}};
  // A copy of a by-reference value does not own the array it points at.
  const struct {
    const char16_t* name;
    bool withSize;
  } methods[] = {{u"GetData", true}, {u"GetSelData", false}, {u"SetSelData", true}, {u"SetData", true}};
  // No window exists here, yet the text is the one about the array, so the type is checked before
  // the window. The code alone would not show this: CTL_E_ILLEGALFUNCTIONCALL is 0x800A0005 as
  // well, and only the text tells the two errors apart.
  for (const auto& m : methods) {
    for (const auto& w : wrong) {
      std::vector<Var> args = {w.second};
      // GetSelData takes the array alone; a second argument would end in DISP_E_BADPARAMCOUNT
      // before the method looked at the array.
      if (m.withSize) args.push_back(Var::I4(8));
      SCOPED_TRACE(Utf16ToUtf8(m.name) + " with a " + w.first);
      ExpectError(d().Call(m.name, args), static_cast<SCODE>(0x800A0005), kNotByteArrayText);
    }
  }
  // Drops the pointer into bytes, which remains the owner of the array.
  byref.v.vt = VT_EMPTY;
}

TEST_F(TolvarCtrlTest, MembersOnTheEditorsViewNeedTheWindow) {
  Var bytes = Var::Array(VT_UI1, 8);
  const struct {
    const char16_t* name;
    std::vector<Var> args;
  } cases[] = {{u"GetSelData", {bytes}},
               {u"SetSelData", {bytes, Var::I4(8)}},
               {u"SetData", {bytes, Var::I4(8)}},
               {u"LoadFrom", {Var::Str(u"/nonexistent")}},
               {u"Select", {Var::I4(0), Var::I4(1)}}};
  // The arguments are of the right types, so the missing window is the first thing to fail.
  // LoadFrom names a file that does not exist and still has to report the window and not the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.name));
    ExpectError(d().Call(c.name, c.args), CTL_E_ILLEGALFUNCTIONCALL, kNoWindowText);
  }
  // The refused SetData and SetSelData must not have stored their eight bytes first.
  EXPECT_EQ(m_p->m_buffer.GetLength(), 0);
}

// The result is the least of the bytes held, the array's size and GetSize, with a negative GetSize
// taken as 0. The modified flag is cleared only when the result covers everything held: 20 held
// into an array of 10 gives 10 and keeps it, while 0 held gives 0 and clears it.
TEST_F(TolvarCtrlTest, GetDataCopiesWhatFitsAndClearsModifiedWhenAllIsRead) {
  const struct {
    int held, array, getSize;
    BOOL modifiedBefore;
    LONG result;
    BOOL modifiedAfter;
  } cases[] = {{5, 10, 100, TRUE, 5, FALSE},  {20, 10, 100, TRUE, 10, TRUE}, {0, 10, 100, TRUE, 0, FALSE},
               {20, 10, 3, TRUE, 3, TRUE},    {20, 10, -1, TRUE, 0, TRUE},   {20, 20, 20, TRUE, 20, FALSE},
               {20, 0, 20, FALSE, 0, FALSE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " held, array " << c.array << ", GetSize " << c.getSize);
    std::vector<BYTE> data(static_cast<size_t>(c.held));
    // Each byte differs from its neighbours, so data copied from or to a wrong offset shows up.
    for (int i = 0; i < c.held; ++i) data[static_cast<size_t>(i)] = static_cast<BYTE>(0x30 + i);
    ASSERT_TRUE(m_p->m_buffer.Assign(data.data(), c.held));
    m_p->m_bModified = c.modifiedBefore;
    Var bytes = Var::Array(VT_UI1, static_cast<ULONG>(c.array));
    Var size = Var::I4(c.getSize);
    // Passes the test's own variants by pointer, so that the array filled by the control can be
    // read back below.
    Answer a = d().CallRefs(u"GetData", {&bytes, &size});
    ASSERT_EQ(a.hr, S_OK);
    EXPECT_EQ(a.result.v.lVal, c.result);
    EXPECT_EQ(m_p->m_bModified, c.modifiedAfter);
    for (LONG i = 0; i < c.result; ++i) EXPECT_EQ(bytes.Bytes()[i], 0x30 + i);
    // SafeArrayCreate zeroes its elements, and GetData must not write past the count it returns.
    for (LONG i = c.result; i < c.array; ++i) EXPECT_EQ(bytes.Bytes()[i], 0);
  }
}

TEST_F(TolvarCtrlTest, ArraySizeCountsEveryDimensionAndIgnoresLowerBounds) {
  const BYTE data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_TRUE(m_p->m_buffer.Assign(data, 12));
  // Each bound is an element count followed by a lower bound: 2 elements from -5 and 3 from 7.
  // That makes 2 * 3 = 6 bytes, fewer than the 12 held and the 100 asked for, so the array sets
  // the result.
  SAFEARRAYBOUND b[2] = {{2, -5}, {3, 7}};
  Var arr;
  arr.v.vt = VT_ARRAY | VT_UI1;
  arr.v.parray = SafeArrayCreate(VT_UI1, 2, b);
  Answer a = d().Call(u"GetData", {arr, Var::I4(100)});
  ASSERT_EQ(a.hr, S_OK);
  EXPECT_EQ(a.result.v.lVal, 6);
  // The size argument is coerced from text; arguments arrive last first.
  Answer s = d().Call(u"GetData", {arr, Var::Str(u"4")});
  ASSERT_EQ(s.hr, S_OK);
  EXPECT_EQ(s.result.v.lVal, 4);
}

TEST_F(TolvarCtrlTest, InvokeChecksItsArguments) {
  Var bytes = Var::Array(VT_UI1, 4);
  EXPECT_EQ(d().Call(u"GetData", {bytes}).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(d().Call(u"GetData", {bytes, Var::I4(1), Var::I4(2)}).hr, DISP_E_BADPARAMCOUNT);
  Answer mismatch = d().Call(u"GetData", {bytes, Var::Str(u"four")});
  EXPECT_EQ(mismatch.hr, DISP_E_TYPEMISMATCH);
  // DISPPARAMS holds the arguments in reverse, so index 0 is the size, the last one in the call.
  EXPECT_EQ(mismatch.argErr, 0u);  // the last argument comes first
  EXPECT_EQ(d().InvokeId(999, DISPATCH_PROPERTYGET, {}).hr, DISP_E_MEMBERNOTFOUND);
  // A property put names its value DISPID_PROPERTYPUT.
  Var v = Var::I4(3);
  // One argument and no named ones. This is built by hand to leave out the DISPID_PROPERTYPUT name
  // that a put needs.
  DISPPARAMS dp = {&v.v, nullptr, 1, 0};
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(static_cast<IDispatch*>(m_p)->Invoke(14, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, &r, nullptr, nullptr),
            DISP_E_PARAMNOTFOUND);
  // GetData is a method, so a property put does not find it although the name resolves.
  EXPECT_EQ(d().Put(u"GetData", Var::I4(1)).hr, DISP_E_MEMBERNOTFOUND);
  // Checks the type that Invoke returns; GetLong converts to VT_I4 and would hide a change of it.
  EXPECT_EQ(d().Get(u"UndoMax").result.v.vt, VT_I2);
}

TEST_F(TolvarCtrlTest, ReplaceDataSetsBothFlagsEvenWhenRefused) {
  const CELL cells[1] = {0x41};
  m_p->SetModifiedFlag(FALSE);
  // The buffer is empty, so offset 5 lies past its end and the call is refused with -1. The flags
  // are set all the same, so they do not tell a caller whether the data changed; the return value
  // does.
  EXPECT_EQ(m_p->ReplaceData(5, cells, 0, 1), -1);
  EXPECT_TRUE(m_p->m_bModified);
  EXPECT_EQ(m_p->IsDirty(), S_OK);
  EXPECT_EQ(m_p->ReplaceData(0, cells, 0, 1), 1);
  EXPECT_EQ(m_p->m_buffer.GetLength(), 1);
}

TEST_F(TolvarCtrlTest, SaveAsWritesTheDataOrRaisesPermissionDenied) {
  CTempPrefix prefix;
  const BYTE data[3] = {0x00, 0xFF, 0x7F};
  ASSERT_TRUE(m_p->m_buffer.Assign(data, 3));
  // Set by hand, because Assign on the buffer does not go through the control's flag; the
  // successful save has to clear it.
  m_p->m_bModified = TRUE;
  std::string path = prefix / "out.bin";
  Answer ok = d().Call(u"SaveAs", {Var::Ansi(path)});
  ASSERT_EQ(ok.hr, S_OK);
  EXPECT_EQ(ok.result.v.lVal, 3);
  EXPECT_FALSE(m_p->m_bModified);
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end.
  EXPECT_EQ(ReadNativeFile(path), std::string("\x00\xFF\x7F", 3));

  m_p->m_bModified = TRUE;
  ASSERT_TRUE(InitWindowSystem());  // so that the wait cursor is counted
  // The folder "missing" does not exist, so the file cannot be opened. The data is still unsaved,
  // and the modified flag has to stay.
  ExpectError(d().Call(u"SaveAs", {Var::Ansi(prefix / "missing/out.bin")}), CTL_E_PERMISSIONDENIED, kFileOpenText);
  EXPECT_TRUE(m_p->m_bModified);
  EXPECT_EQ(UiGetWaitCursorCount(), 0);  // ended on the way out too
}

TEST_F(TolvarCtrlTest, DispFontTakesACopyAndFollowsItsChanges) {
  OLECHAR face[] = u"ＭＳ Ｐゴシック";
  FONTDESC desc = {sizeof(FONTDESC), face, {}, FW_BOLD, 128, FALSE, FALSE, FALSE};
  // 20 points in ten-thousandths. At 96 dots per inch that is 20 * 96 / 72 = 26.67, rounded to the
  // 27 pixels expected below.
  desc.cySize.int64 = 200000;
  IDispatch* pGiven = nullptr;
  ASSERT_EQ(OleCreateFontIndirect(&desc, IID_IFontDisp, reinterpret_cast<void**>(&pGiven)), S_OK);
  ClearDirty();
  EXPECT_EQ(d().Put(u"DispFont", Var::Dispatch(pGiven)).hr, S_OK);
  EXPECT_EQ(m_p->IsDirty(), S_OK);
  EXPECT_EQ(m_p->m_nLineHeight, 27);  // 20 points
  EXPECT_EQ(m_p->m_nCharWidth, 14);
  EXPECT_EQ(m_p->m_nHeaderHeight, 29);

  // The control holds its own copy.
  CDispDriver given(pGiven);
  // Were the font shared, 30 points would make the line height 40 pixels; it stays at 27.
  EXPECT_EQ(given.Put(u"Size", Var::I4(30)).hr, S_OK);
  EXPECT_EQ(m_p->m_nLineHeight, 27);
  pGiven->Release();

  // A change made through the control's font reaches the control.
  Answer held = d().Get(u"DispFont");
  ASSERT_EQ(held.result.v.vt, VT_DISPATCH);
  CDispDriver font(held.result.v.pdispVal);
  EXPECT_EQ(BstrToUtf16(font.Get(u"Name").result.v.bstrVal), u"ＭＳ Ｐゴシック");
  EXPECT_EQ(font.Get(u"Bold").result.v.boolVal, VARIANT_TRUE);
  ClearDirty();
  // Nothing is put on the control here: the change to its font object alone has to bring the new
  // metrics and the dirty mark. 14 points are 18.67 pixels, rounded to 19, and the size is coerced
  // from text.
  EXPECT_EQ(font.Put(u"Size", Var::Str(u"14")).hr, S_OK);
  EXPECT_EQ(m_p->m_nLineHeight, 19);
  EXPECT_EQ(m_p->IsDirty(), S_OK);
}

TEST_F(TolvarCtrlTest, TypeInformationDescribesTheDispatchInterface) {
  UINT n = 0;
  EXPECT_EQ(static_cast<IDispatch*>(m_p)->GetTypeInfoCount(&n), S_OK);
  EXPECT_EQ(n, 1u);
  ITypeInfo* pti = nullptr;
  ASSERT_EQ(static_cast<IDispatch*>(m_p)->GetTypeInfo(0, 0x0409, &pti), S_OK);
  BSTR name = nullptr;
  // MEMBERID_NIL asks for the name of the interface itself and not of a member. The caller owns
  // the returned string and the type information, hence the two releases below.
  pti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
  EXPECT_EQ(BstrToUtf16(name), u"_DTolvar");
  SysFreeString(name);
  pti->Release();
}

TEST_F(TolvarCtrlTest, InterfacesOfTheControl) {
  const IID* iids[] = {&IID_IUnknown, &IID_IDispatch, &IID_DTolvar, &IID_IPersistPropertyBag,
                       &IID_IPersistStreamInit, &IID_IPersist, &IID_IOleObject};
  for (const IID* iid : iids) {
    IUnknown* p = nullptr;
    EXPECT_EQ(static_cast<IDispatch*>(m_p)->QueryInterface(*iid, reinterpret_cast<void**>(&p)), S_OK)
        << GuidToText(*iid).str();
    // Each successful QueryInterface adds a reference, which has to go back or the control would
    // outlive TearDown.
    if (p) p->Release();
  }
  IUnknown* p = nullptr;
  EXPECT_EQ(static_cast<IDispatch*>(m_p)->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&p)),
            E_NOINTERFACE);
  // COM requires the out pointer to be null after a failed query, so that a caller never releases
  // a stale one.
  EXPECT_EQ(p, nullptr);
  CLSID clsid;
  // GetClassID belongs to IPersist, a base of both IPersistPropertyBag and IPersistStreamInit; the
  // cast picks one path to it.
  EXPECT_EQ(static_cast<IPersistPropertyBag*>(m_p)->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Tolvar);
  DWORD status = 0;
  EXPECT_EQ(static_cast<IOleObject*>(m_p)->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  // Compared as a whole, so one bit gained or lost in the status fails the test.
  EXPECT_EQ(status, 0x20191u);
}

}  // namespace

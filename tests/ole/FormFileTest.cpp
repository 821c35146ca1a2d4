/*
 * Checks that a form's text form is lossless. Most tests fill a property bag from AddControl, turn
 * the form into text with Format, feed that to Parse in a second form and read the values back
 * through FindControl. Others make sure that Format or Parse fails on what could not survive that
 * trip, so a refusal stands in for a silent change. The last tests go through Save and Load and
 * look at what is left on disk and in the error text. Make and R8 build the values, and a test
 * that makes a string clears it itself.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/CodePage.h"
#include "ole/FormFile.h"
#include "testkit/TempFolder.h"

namespace {

// The number is read in a unit that depends on the type: ten-thousandths for VT_CY (112500 is
// 11.25), thousandths for VT_R8 (1234567 is 1234.567), zero or not for VT_BOOL, and as it is for
// the rest. VT_BSTR ignores it and allocates a copy of s, which the caller frees with
// VariantClear.
VARIANT Make(VARTYPE vt, LONGLONG n, const char16_t* s = nullptr) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  if (vt == VT_BSTR) v.bstrVal = SysAllocString(s);
  else if (vt == VT_CY) v.cyVal.int64 = n;
  else if (vt == VT_BOOL) v.boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
  else if (vt == VT_R8) v.dblVal = static_cast<double>(n) / 1000;
  else v.lVal = static_cast<LONG>(n);
  return v;
}

TEST(FormFile, ValuesKeepTheirValueThroughText) {
  // The expected lines pin the layout too: three blanks, the name padded to 16 columns, then the
  // sign and the value. Currency loses its trailing zeros, so 90000 units become 9, and a quote
  // inside a text is doubled.
  const struct {
    const char16_t* name;
    VARIANT v;
    const char* line;
  } cases[] = {
      {u"Number", Make(VT_I4, -2147483647 - 1), "   Number          =   -2147483648\n"},
      {u"Flag", Make(VT_BOOL, 1), "   Flag            =   -1  'True\n"},
      {u"Off", Make(VT_BOOL, 0), "   Off             =   0   'False\n"},
      {u"Size", Make(VT_CY, 112500), "   Size            =   11.25\n"},
      {u"Whole", Make(VT_CY, 90000), "   Whole           =   9\n"},
      {u"Ratio", Make(VT_R8, 1234567), "   Ratio           =   1234.567\n"},
      {u"Text", Make(VT_BSTR, 0, u"say \"ＭＳ 明朝\""), "   Text            =   \"say \"\"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D\"\"\"\n"},
  };
  CFormFile form;
  CPropertyBag* bag = form.AddControl("X.Y.1", "X1");
  for (const auto& c : cases) bag->SetValue(c.name, c.v);
  std::string text;
  ASSERT_TRUE(form.Format(&text));
  // Each line is looked for on its own, so this loop does not fix the order of the properties.
  for (const auto& c : cases) EXPECT_NE(text.find(c.line), std::string::npos) << c.line << text;

  CFormFile back;
  CString err;
  ASSERT_TRUE(back.Parse(text, &err)) << static_cast<LPCSTR>(err);
  CPropertyBag* b = back.FindControl("X1");
  ASSERT_NE(b, nullptr);
  for (const auto& c : cases) {
    VARIANT v;
    VariantInit(&v);
    // The text does not tell the type: a bare 9 could be currency or an integer. The type wanted
    // therefore has to be in v.vt before Read.
    v.vt = c.v.vt;
    ASSERT_EQ(b->Read(c.name, &v, nullptr), S_OK) << c.line;
    VARIANT orig = c.v;
    if (v.vt == VT_BSTR) EXPECT_EQ(BstrToUtf16(v.bstrVal), BstrToUtf16(orig.bstrVal));
    else if (v.vt == VT_CY) EXPECT_EQ(v.cyVal.int64, orig.cyVal.int64);
    else if (v.vt == VT_R8) EXPECT_DOUBLE_EQ(v.dblVal, orig.dblVal);
    else if (v.vt == VT_BOOL) EXPECT_EQ(v.boolVal, orig.boolVal);
    else EXPECT_EQ(v.lVal, orig.lVal);
    VariantClear(&v);
  }
  for (auto& c : cases) VariantClear(const_cast<VARIANT*>(&c.v));
}

// Takes the double itself, because Make only reaches whole thousandths and could not give -0.0,
// infinity or 5e-324.
VARIANT R8(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

// A failed Format is reported but does not stop the caller, since a fatal assertion cannot be used
// in a function that returns a value.
std::string FormatOf(const CFormFile& form) {
  std::string text;
  EXPECT_TRUE(form.Format(&text));
  return text;
}

// What the writer writes the reader gives back: doubles to the last bit,
// currency to the last unit, and values named like the structure around them.
TEST(FormFile, WhatIsWrittenReadsBackEqual) {
  const VARIANT cases[] = {
      R8(0.30000000000000004), R8(0.1), R8(-0.0), R8(1e300), R8(-1e-300), R8(5e-324),
      R8(123456789012345.67), R8(12345678901234.568), R8(2147483648.0), R8(3.0), R8(1234.567),
      Make(VT_CY, 0x7FFFFFFFFFFFFFFFLL), Make(VT_CY, -0x7FFFFFFFFFFFFFFFLL - 1), Make(VT_CY, 123456789012345678LL),
      Make(VT_CY, 90000), Make(VT_CY, -1), Make(VT_I4, 7), Make(VT_BSTR, 0, u"BeginProperty x")};
  CFormFile form;
  CPropertyBag* bag = form.AddControl("X.Y.1", "X1");
  std::vector<std::u16string> names;
  for (size_t i = 0; i < std::size(cases); ++i) {
    names.push_back(u"V" + Utf8ToUtf16(std::to_string(i)));
    bag->SetValue(names.back(), cases[i]);
  }
  // Names the reader could take for a block's header or end.
  bag->SetValue(u"BeginProperty", cases[0]);
  // Index 16 is the integer 7, so the line starts with End as a block's last line would.
  bag->SetValue(u"End", cases[16]);
  names.push_back(u"BeginProperty");
  names.push_back(u"End");
  std::string text = FormatOf(form);
  CFormFile back;
  CString err;
  ASSERT_TRUE(back.Parse(text, &err)) << static_cast<LPCSTR>(err) << text;
  // Equal text the second time shows that parsing changed nothing the writer can see; the loop
  // below compares the values themselves.
  EXPECT_EQ(FormatOf(back), text);
  CPropertyBag* b = back.FindControl("X1");
  ASSERT_NE(b, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    // names holds two more entries than cases: V0 to V17 match by index, then 18 is BeginProperty
    // with cases[0] and 19 is End with cases[16].
    const VARIANT& orig = i < std::size(cases) ? cases[i] : (i == std::size(cases) ? cases[0] : cases[16]);
    SCOPED_TRACE(Utf16ToUtf8(names[i]));
    VARIANT v;
    VariantInit(&v);
    v.vt = orig.vt;
    ASSERT_EQ(b->Read(names[i].c_str(), &v, nullptr), S_OK) << text;
    // Compared by bytes, because == would accept 0.0 for -0.0.
    if (v.vt == VT_R8) EXPECT_EQ(std::memcmp(&v.dblVal, &orig.dblVal, sizeof(double)), 0) << v.dblVal << text;
    else if (v.vt == VT_CY) EXPECT_EQ(v.cyVal.int64, orig.cyVal.int64) << text;
    else if (v.vt == VT_BSTR) EXPECT_EQ(BstrToUtf16(v.bstrVal), BstrToUtf16(orig.bstrVal));
    else EXPECT_EQ(v.lVal, orig.lVal);
    VariantClear(&v);
  }
  for (const VARIANT& c : cases) VariantClear(const_cast<VARIANT*>(&c));
}

// Each case has one flaw and is otherwise valid, so the refusal can only come from that flaw.
// SetValue is not checked here; the refusal is expected from Format.
TEST(FormFile, WhatCannotReadBackTheSameIsNotWritten) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    const char* cls;
    const char* control;
    const char16_t* name;
    VARIANT value;
  } cases[] = {
      {"infinity", "X.Y.1", "X1", u"D", R8(inf)},
      {"minus infinity", "X.Y.1", "X1", u"D", R8(-inf)},
      {"not a number", "X.Y.1", "X1", u"D", R8(std::nan(""))},
      {"a name with a blank", "X.Y.1", "X1", u"two words", Make(VT_I4, 1)},
      {"a name with =", "X.Y.1", "X1", u"a=b", Make(VT_I4, 1)},
      {"an empty name", "X.Y.1", "X1", u"", Make(VT_I4, 1)},
      {"a lone surrogate", "X.Y.1", "X1", u"T", Make(VT_BSTR, 0, u"a\xD800" u"b")},
      {"a control name outside code page 932", "X.Y.1", "\x85\x40", u"N", Make(VT_I4, 1)},
      {"a class with a blank", "X Y", "X1", u"N", Make(VT_I4, 1)},
  };
  for (const auto& c : cases) {
    CFormFile form;
    form.AddControl(c.cls, c.control)->SetValue(c.name, c.value);
    std::string text;
    EXPECT_FALSE(form.Format(&text)) << c.what << ": " << text;
    VariantClear(const_cast<VARIANT*>(&c.value));
  }
  // Blocks nest as deep as the reader takes them, and no deeper.
  for (int depth : {8, 9}) {
    CFormFile form;
    CPropertyBag* bag = form.AddControl("X.Y.1", "X1");
    for (int i = 0; i < depth; ++i) {
      CPropertyBag* inner = CPropertyBag::Create();
      bag->SetBlock(u"B", inner, CLSID_NULL);
      inner->Release();
      // Steps into the block just added, so each round nests one level deeper. The pointer is
      // borrowed from the parent's entry, as the test's own reference was released above.
      bag = bag->Find(u"B")->pBlock;
    }
    std::string text;
    EXPECT_EQ(form.Format(&text), depth == 8) << depth;
    CFormFile back;
    if (depth == 8) {
      EXPECT_TRUE(back.Parse(text));
    }
  }
}

TEST(FormFile, ReaderRefusesWhatItCannotHold) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"TolvarForm 1\nBegin X.Y.1 X1\n   D = 1e999\nEnd\n", "line 3: number out of range"},
      {"TolvarForm 1\nBegin X.Y.1 X1\n   D = -1e-999\nEnd\n", "line 3: number out of range"},
      {"TolvarForm 1\nBegin X.Y.1 X\xF0\x9F\x98\x80\nEnd\n", "line 2: a class or control name outside code page 932"},
      {"TolvarForm 1\nBegin X.Y.1 X1\n   T = \"a\rb\"\nEnd\n", "line 3: a line break inside a text"},
      // Only the digits of the radix, at most 32 bits.
      {"TolvarForm 1\nBegin X.Y.1 X1\n   H = &H-1\nEnd\n", "line 3: bad hexadecimal value"},
      {"TolvarForm 1\nBegin X.Y.1 X1\n   H = &H0x1F\nEnd\n", "line 3: bad hexadecimal value"},
      {"TolvarForm 1\nBegin X.Y.1 X1\n   H = &H 1F\nEnd\n", "line 3: bad hexadecimal value"},
      {"TolvarForm 1\nBegin X.Y.1 X1\n   H = &H123456789\nEnd\n", "line 3: bad hexadecimal value"},
      {"TolvarForm 1\nBegin X.Y.1 X1\n   H = &O17\nEnd\n", "line 3: bad value"},
  };
  for (const auto& c : cases) {
    CFormFile form;
    CString err;
    EXPECT_FALSE(form.Parse(c.text, &err)) << c.text;
    // Only the start is compared, so a message may go on with details after the expected words.
    EXPECT_EQ(std::string(err).substr(0, std::strlen(c.message)), c.message);
  }
}

// The writer's side of the reader's rule that a text stays on one line.
TEST(FormFile, TextWithALineBreakCannotBeWritten) {
  CFormFile form;
  VARIANT v = Make(VT_BSTR, 0, u"two\nlines");
  form.AddControl("X.Y.1", "X1")->SetValue(u"Text", v);
  VariantClear(&v);
  std::string text;
  EXPECT_FALSE(form.Format(&text));
}

TEST(FormFile, SeveralControlsAndNestedBlocks) {
  CFormFile form;
  CPropertyBag* a = form.AddControl("A.B.1", "First");
  CPropertyBag* inner = CPropertyBag::Create();
  VARIANT v = Make(VT_I4, 5);
  inner->SetValue(u"Depth", v);
  a->SetBlock(u"Block", inner, CLSID_NULL);
  inner->Release();
  form.AddControl("A.B.1", "Second")->SetValue(u"Value", v);
  std::string text;
  ASSERT_TRUE(form.Format(&text));
  // The whole text is compared here, which fixes the order of the controls and the three further
  // blanks for each level of nesting.
  EXPECT_EQ(text,
            "TolvarForm 1\n"
            "Begin A.B.1 First\n"
            "   BeginProperty Block\n"
            "      Depth           =   5\n"
            "   EndProperty\n"
            "End\n"
            "Begin A.B.1 Second\n"
            "   Value           =   5\n"
            "End\n");
  CFormFile back;
  ASSERT_TRUE(back.Parse(text));
  ASSERT_EQ(back.GetCount(), 2);
  // The control was added as "First", so this lookup also shows that control names are found
  // without regard to case.
  const CPropertyBag::Entry* e = back.FindControl("first")->Find(u"Block");
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->pBlock, nullptr);
  EXPECT_EQ(e->pBlock->Find(u"Depth")->value.lVal, 5);
}

TEST(FormFile, AFailedSaveKeepsTheOldFile) {
  CTempFolder dir;
  std::string path = dir / "Form1.frm";
  WriteNativeFile(path, "OLD FORM");
  CFormFile form;
  CPropertyBag* bag = form.AddControl("X.Y.1", "X1");
  VARIANT v = Make(VT_BSTR, 0, u"a value long enough to pass the limit of this test");
  bag->SetValue(u"Text", v);
  VariantClear(&v);
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // Passing the file size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write return an error that Save can report.
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit low = old;
  // Only the soft limit is lowered, so it can be raised again without privileges. The header line
  // takes 13 bytes, so 16 is passed within the second line.
  low.rlim_cur = 16;  // the write fails part-way
  setrlimit(RLIMIT_FSIZE, &low);
  CString err;
  BOOL saved = form.Save(path.c_str(), &err);
  // The limit and the handler are put back before anything is checked, because the limit holds for
  // the whole process and would also hit the second Save and later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(err.IsEmpty());
  EXPECT_EQ(ReadNativeFile(path), "OLD FORM");
  // The same form saves once the limit is gone, so the failed attempt left nothing behind that
  // blocks the next one.
  EXPECT_TRUE(form.Save(path.c_str(), &err));
  CFormFile back;
  EXPECT_TRUE(back.Load(path.c_str(), &err));
}

TEST(FormFile, MissingFileIsAnError) {
  CFormFile form;
  CString err;
  // The folder is missing as well as the file, and the caller must still get a reason in err, not
  // just FALSE.
  EXPECT_FALSE(form.Load("/nonexistent/folder/Form1.frm", &err));
  EXPECT_FALSE(err.IsEmpty());
}

}  // namespace

// The control's persistent properties: stored names, order, defaults, and
// round trips through a property bag, the text form file and a stream.
#include <gtest/gtest.h>

#include <memory>

#include "DispDriver.h"
#include "ole/FormFile.h"
#include "ole/PropertyBag.h"
#include "shell/TolvarCtrl.h"

namespace {

// Owns one control without any window or container. The object starts with the reference that the
// destructor gives back. The struct must not be copied, since two copies would release the same
// reference twice; the helpers take it by reference.
struct Ctrl {
  CTolvarCtrl* p = new CTolvarCtrl;
  ~Ctrl() { p->Release(); }
  CDispDriver d() const { return CDispDriver(static_cast<IDispatch*>(p)); }
  // A plain cast to the interface adds no reference, so callers must not release what they get
  // here.
  IPersistPropertyBag* Bag() const { return static_cast<IPersistPropertyBag*>(p); }
  IPersistStreamInit* Stream() const { return static_cast<IPersistStreamInit*>(p); }
  // Converted to VT_I4 so that properties of different types compare as numbers; true reads as -1.
  LONG Long(const char16_t* name) const {
    Answer a = d().Get(name);
    Var v;
    VariantChangeType(&v.v, &a.result.v, 0, VT_I4);
    return v.v.lVal;
  }
  // The properties a form designer would set, as in a saved form's example.
  void Customise() const {
    // None of these values is a default, which is what makes them appear in a save that leaves the
    // defaults out. A value equal to its default would not test the storage at all.
    EXPECT_EQ(d().Put(u"BorderStyle", Var::I2(1)).hr, S_OK);
    EXPECT_EQ(d().Put(u"FixBackColor", Var::I4(8454143)).hr, S_OK);
    EXPECT_EQ(d().Put(u"EditBackColor", Var::I4(14737632)).hr, S_OK);
    EXPECT_EQ(d().Put(u"EditCurColor", Var::I4(64)).hr, S_OK);
    EXPECT_EQ(d().Put(u"UndoMax", Var::I2(32)).hr, S_OK);
    EXPECT_EQ(d().Put(u"UndoBufSize", Var::I2(3)).hr, S_OK);
  }
};

// These are the automation names, which can differ from the stored ones: UndoMax is stored as
// UndoMaxCnt. The font is not among them, as it is an object and not a number.
const char16_t* const kAll[] = {u"FixBackColor", u"FixForeColor", u"EditBackColor", u"EditForeColor",
                                u"EditCurColor", u"TextEncode",   u"ReadOnly",      u"PopupMenu",
                                u"UndoMax",      u"UndoBufSize",  u"BorderStyle",   u"Enabled",
                                u"TextCodePage", u"SearchWholeChars"};

void ExpectSameProperties(const Ctrl& a, const Ctrl& b) {
  for (const char16_t* name : kAll) EXPECT_EQ(a.Long(name), b.Long(name)) << Utf16ToUtf8(name);
  // The line height follows from the font, so it stands in for comparing the fonts themselves.
  EXPECT_EQ(a.p->m_nLineHeight, b.p->m_nLineHeight);
}

// Keeps the order of the entries, because the tests check the order of writing as well as the
// names.
std::vector<std::u16string> Names(const CPropertyBag& bag) {
  std::vector<std::u16string> n;
  for (const auto& e : bag.Entries()) n.push_back(e.name);
  return n;
}

TEST(TolvarPersist, BagHoldsOnlyWhatDiffersFromTheDefaults) {
  Ctrl c;
  ASSERT_EQ(c.Bag()->InitNew(), S_OK);
  c.Customise();
  CPropertyBag* bag = CPropertyBag::Create();
  // The first flag clears the dirty state, which the next line checks; the second, being FALSE,
  // leaves out what equals its default. The version and the extents are written regardless.
  ASSERT_EQ(c.Bag()->Save(bag, TRUE, FALSE), S_OK);
  EXPECT_EQ(c.p->IsDirty(), S_FALSE);
  std::vector<std::u16string> expected = {u"_Version",     u"_ExtentX",      u"_ExtentY",
                                          u"BorderStyle",  u"FixBackColor",  u"EditBackColor",
                                          u"EditCurColor", u"UndoMaxCnt",    u"UndoBufSize"};
  EXPECT_EQ(Names(*bag), expected);
  // The major version is in the high word and the minor in the low one, so this is 1.0.
  EXPECT_EQ(bag->Find(u"_Version")->value.lVal, 0x00010000);
  EXPECT_EQ(bag->Find(u"UndoMaxCnt")->value.iVal, 32);
  EXPECT_EQ(bag->Find(u"UndoMax"), nullptr);

  Ctrl back;
  ASSERT_EQ(back.Bag()->Load(bag, nullptr), S_OK);
  ExpectSameProperties(c, back);
  EXPECT_EQ(back.Long(u"UndoMax"), 32);
  // Loading must not count as a change, or a container would offer to save a form that was only
  // opened.
  EXPECT_EQ(back.p->IsDirty(), S_FALSE);
  bag->Release();
}

TEST(TolvarPersist, SavingAllPropertiesWritesTheDefaultsToo) {
  Ctrl c;
  c.Bag()->InitNew();
  CPropertyBag* bag = CPropertyBag::Create();
  // The flags are the other way round here: the dirty state stays and the defaults are written.
  // TextCodePage and SearchWholeChars are missing from the list even so, as they are stored only
  // when they differ.
  ASSERT_EQ(c.Bag()->Save(bag, FALSE, TRUE), S_OK);
  std::vector<std::u16string> expected = {
      u"_Version",     u"_ExtentX",  u"_ExtentY",   u"BorderStyle", u"Enabled",    u"FixBackColor",
      u"FixForeColor", u"EditBackColor", u"EditForeColor", u"EditCurColor", u"DispFont", u"TextEncode",
      u"ReadOnly",     u"PopupMenu", u"UndoMaxCnt", u"UndoBufSize"};
  EXPECT_EQ(Names(*bag), expected);
  bag->Release();
}

// Loading does not limit values as setting a property does: a stored 1000 stays 1000, though the
// property would cut it to 256. A value that cannot be converted gives the default, the text
// "True" is converted to a Boolean, and an unknown name is ignored.
TEST(TolvarPersist, LoadedValuesAreTakenAsStoredAndMissingOnesAsDefaults) {
  CPropertyBag* bag = CPropertyBag::Create();
  bag->SetValue(u"UndoMaxCnt", Var::I4(1000).v);
  bag->SetValue(u"UndoBufSize", Var::I4(40).v);
  bag->SetValue(u"FixBackColor", Var::Str(u"not a colour").v);
  bag->SetValue(u"ReadOnly", Var::Str(u"True").v);
  bag->SetValue(u"Unknown", Var::I4(7).v);
  Ctrl c;
  // Set to something other than the default, so that the expected 0x808080 proves the load wrote
  // it and did not just leave what the constructor had set.
  c.p->m_fixBackColor = 1;
  ASSERT_EQ(c.Bag()->Load(bag, nullptr), S_OK);
  EXPECT_EQ(c.Long(u"UndoMax"), 1000);
  EXPECT_EQ(c.Long(u"UndoBufSize"), 40);
  EXPECT_EQ(c.Long(u"FixBackColor"), 0x808080);
  EXPECT_EQ(c.Long(u"ReadOnly"), -1);
  EXPECT_EQ(c.Long(u"PopupMenu"), -1);
  EXPECT_EQ(c.p->m_nLineHeight, 15);
  bag->Release();
}

TEST(TolvarPersist, FontIsANestedBlockAndTheMetricsFollowIt) {
  Ctrl c;
  c.Bag()->InitNew();
  Answer font = c.d().Get(u"DispFont");
  CDispDriver f(font.result.v.pdispVal);
  // The size is given as text and converted by the font to a currency value, 13.5 * 10000 =
  // 135000. At 96 dpi it makes 13.5 * 96 / 72 = 18 pixels, the line height expected after loading.
  ASSERT_EQ(f.Put(u"Size", Var::Str(u"13.5")).hr, S_OK);
  ASSERT_EQ(f.Put(u"Italic", Var::Bool(true)).hr, S_OK);
  CPropertyBag* bag = CPropertyBag::Create();
  ASSERT_EQ(c.Bag()->Save(bag, TRUE, FALSE), S_OK);
  const CPropertyBag::Entry* e = bag->Find(u"DispFont");
  ASSERT_NE(e, nullptr);
  // The font does not become a single value but a bag inside the bag, marked with the class to
  // create when loading.
  ASSERT_NE(e->pBlock, nullptr);
  EXPECT_EQ(e->clsidBlock, CLSID_StdFont);
  EXPECT_EQ(e->pBlock->Find(u"Size")->value.cyVal.int64, 135000);

  Ctrl back;
  ASSERT_EQ(back.Bag()->Load(bag, nullptr), S_OK);
  // 13.5 points are 18 pixels: the metrics are there before any window.
  EXPECT_EQ(back.p->m_nLineHeight, 18);
  EXPECT_EQ(back.p->m_nCharWidth, 9);
  Answer bf = back.d().Get(u"DispFont");
  EXPECT_EQ(CDispDriver(bf.result.v.pdispVal).Get(u"Italic").result.v.boolVal, VARIANT_TRUE);
  bag->Release();
}

TEST(TolvarPersist, FormFileRoundTrip) {
  Ctrl c;
  c.Bag()->InitNew();
  c.Customise();
  CFormFile form;
  // The form hands out the bag of the new entry and the control writes straight into it; the form
  // turns it into text afterwards.
  ASSERT_EQ(c.Bag()->Save(form.AddControl(kTolvarProgID, "Tolvar1"), TRUE, FALSE), S_OK);
  std::string text;
  ASSERT_TRUE(form.Format(&text));
  EXPECT_NE(text.find("Begin TOLVAR.TolvarCtrl.1 Tolvar1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("   UndoMaxCnt      =   32\n"), std::string::npos) << text;
  EXPECT_NE(text.find("   FixBackColor    =   8454143\n"), std::string::npos) << text;
  // The space after the name matters: without it the search would also find UndoMaxCnt, which does
  // belong in the text.
  EXPECT_EQ(text.find("UndoMax "), std::string::npos) << text;
  EXPECT_EQ(text.find("ReadOnly"), std::string::npos) << text;

  CFormFile again;
  CString err;
  ASSERT_TRUE(again.Parse(text, &err)) << static_cast<LPCSTR>(err);
  ASSERT_EQ(again.GetCount(), 1);
  Ctrl back;
  ASSERT_EQ(back.Bag()->Load(again.FindControl("Tolvar1"), nullptr), S_OK);
  ExpectSameProperties(c, back);
}

// A bag that answers one name with a failure of its storage.
class CFailingBag final : public IPropertyBag {
 public:
  // The inner bag is only borrowed, with no reference taken, so the test must release it after the
  // last use of this object. The object itself lives on the stack, hence the constant reference
  // counts.
  explicit CFailingBag(CPropertyBag* inner) : m_inner(inner) {}
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (riid != IID_IUnknown && riid != IID_IPropertyBag) return *ppv = nullptr, E_NOINTERFACE;
    *ppv = static_cast<IPropertyBag*>(this);
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(Read)(LPCOLESTR name, VARIANT* v, IErrorLog* log) override {
    // In the stored order this name comes after ReadOnly and before UndoMaxCnt, so the failure
    // strikes in the middle of a load. E_FAIL must be passed on to the caller, unlike a property
    // that is simply not there, which gets its default.
    if (std::u16string(name) == u"PopupMenu") return E_FAIL;
    return m_inner->Read(name, v, log);
  }
  STDMETHOD(Write)(LPCOLESTR name, VARIANT* v) override { return m_inner->Write(name, v); }

 private:
  CPropertyBag* m_inner;
};

TEST(TolvarPersist, FailingBagLeavesTheDefaults) {
  CPropertyBag* inner = CPropertyBag::Create();
  inner->SetValue(u"ReadOnly", Var::Bool(true).v);
  inner->SetValue(u"UndoMaxCnt", Var::I2(99).v);
  CFailingBag bag(inner);
  Ctrl c;
  EXPECT_EQ(c.Bag()->Load(&bag, nullptr), E_FAIL);
  // The bag held true for ReadOnly and 99 for UndoMaxCnt, but a failed load must keep neither:
  // everything goes back to the defaults, here 0 and 16.
  EXPECT_EQ(c.Long(u"ReadOnly"), 0);
  EXPECT_EQ(c.Long(u"UndoMax"), 16);
  EXPECT_EQ(c.p->m_nLineHeight, 15);
  inner->Release();
}

TEST(TolvarPersist, MalformedFormFilesAreRefused) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"", 1},
      {"Begin TOLVAR.TolvarCtrl.1 Tolvar1\nEnd\n", 1},
      {"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1\nEnd\n", 2},
      {"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1 Tolvar1\n   UndoMaxCnt = \n", 3},
      {"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1 Tolvar1\n   UndoMaxCnt = 12abc\nEnd\n", 3},
      {"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1 Tolvar1\n   UndoMaxCnt   32\nEnd\n", 3},
      {"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1 Tolvar1\n   FixBackColor = 1\n", 3},
      {"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1 Tolvar1\n   BeginProperty DispFont\n      Name = \"x\n", 4},
      {"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1 Tolvar1\n   BeginProperty DispFont\n   Size = 9\nEnd\n", 5},
      {"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1 Tolvar1\n   BeginProperty DispFont {1234}\n   EndProperty\nEnd\n", 3},
      {"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1 Tolvar1\n   Name = \"a\" junk\nEnd\n", 3},
  };
  for (const auto& c : cases) {
    CFormFile form;
    CString err;
    EXPECT_FALSE(form.Parse(c.text, &err)) << c.text;
    // A text that fails part way must leave no controls behind, not even those read before the
    // error.
    EXPECT_EQ(form.GetCount(), 0);
    CString prefix;
    prefix.Format("line %d:", c.line);
    EXPECT_EQ(err.Left(prefix.GetLength()), prefix) << c.text << " -> " << static_cast<LPCSTR>(err);
  }
}

TEST(TolvarPersist, HandEditedFormFileLoads) {
  // Form files are UTF-8 whatever the program's code page.
  const char8_t text8[] =
      u8"TolvarForm 1\n"
      "' written by hand\n"
      "Begin TOLVAR.TolvarCtrl.1 Tolvar1\n"
      "   FixBackColor = &H0080FFFF&\n"
      "   ReadOnly = -1   'True\n"
      "   UndoMaxCnt = 40\n"
      "   BeginProperty DispFont {0BE35203-8F91-11CE-9DE3-00AA004BB851}\n"
      "      Name = \"ＭＳ Ｐゴシック\"\n"
      "      Size = 9\n"
      "   EndProperty\n"
      u8"End\n";
  // In C++20 a char8_t string does not convert to char, so the bytes are taken over unchanged
  // through the cast.
  std::string text(reinterpret_cast<const char*>(text8));
  CFormFile form;
  CString err;
  ASSERT_TRUE(form.Parse(text, &err)) << static_cast<LPCSTR>(err);
  Ctrl c;
  // The file says Tolvar1 and the lookup uses lower case: control names are found whatever their
  // case.
  ASSERT_EQ(c.Bag()->Load(form.FindControl("tolvar1"), nullptr), S_OK);
  // The Visual Basic notation &H0080FFFF& is hexadecimal: 0x80FFFF = 8454143.
  EXPECT_EQ(c.Long(u"FixBackColor"), 8454143);
  EXPECT_EQ(c.Long(u"ReadOnly"), -1);
  EXPECT_EQ(c.Long(u"UndoMax"), 40);
  // 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels.
  EXPECT_EQ(c.p->m_nLineHeight, 12);
  Answer f = c.d().Get(u"DispFont");
  EXPECT_EQ(BstrToUtf16(CDispDriver(f.result.v.pdispVal).Get(u"Name").result.v.bstrVal), u"ＭＳ Ｐゴシック");
}

TEST(TolvarPersist, StreamRoundTrip) {
  Ctrl c;
  c.Stream()->InitNew();
  c.Customise();
  EXPECT_EQ(c.d().Put(u"TextEncode", Var::I4(-1)).hr, S_OK);
  LPSTREAM stm = nullptr;
  // TRUE hands the memory to the stream, which frees it with its last release.
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stm), S_OK);
  ASSERT_EQ(c.Stream()->Save(stm, TRUE), S_OK);
  EXPECT_EQ(c.p->IsDirty(), S_FALSE);
  ULARGE_INTEGER size{}, max{};
  LARGE_INTEGER zero{};
  // Moving by zero from the current position only reports it, which here is the number of bytes
  // just written. GetSizeMax has to announce exactly that number, so a container can reserve the
  // space beforehand.
  stm->Seek(zero, STREAM_SEEK_CUR, &size);
  ASSERT_EQ(c.Stream()->GetSizeMax(&max), S_OK);
  EXPECT_EQ(max.QuadPart, size.QuadPart);
  stm->Seek(zero, STREAM_SEEK_SET, nullptr);
  Ctrl back;
  ASSERT_EQ(back.Stream()->Load(stm), S_OK);
  ExpectSameProperties(c, back);
  stm->Release();
}

// The saved bytes of a control's stream.
std::vector<BYTE> StreamBytes(const Ctrl& c) {
  LPSTREAM stm = nullptr;
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stm), S_OK);
  // FALSE leaves the dirty state alone, so taking the bytes does not disturb the control being
  // tested.
  EXPECT_EQ(c.Stream()->Save(stm, FALSE), S_OK);
  LARGE_INTEGER zero{};
  ULARGE_INTEGER size{};
  stm->Seek(zero, STREAM_SEEK_CUR, &size);
  stm->Seek(zero, STREAM_SEEK_SET, nullptr);
  std::vector<BYTE> bytes(static_cast<size_t>(size.QuadPart));
  ULONG got = 0;
  stm->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
  stm->Release();
  return bytes;
}

// Returns a new control that the caller must delete, also when the load failed; the outcome of the
// load goes to phr.
Ctrl* FromStream(const std::vector<BYTE>& bytes, HRESULT* phr) {
  LPSTREAM stm = nullptr;
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stm), S_OK);
  ULONG put = 0;
  stm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &put);
  LARGE_INTEGER zero{};
  stm->Seek(zero, STREAM_SEEK_SET, nullptr);
  Ctrl* c = new Ctrl;
  c->p->m_nTextCodePage = 51932;  // what a load must put right
  *phr = c->Stream()->Load(stm);
  stm->Release();
  return c;
}

// The code page and the whole-character search are stored only when they
// differ from their defaults, as a version 1.1 of the properties; at their
// defaults the form and the stream are what they always were.
TEST(TolvarPersist, CodePageAndWholeCharsAreStoredOnlyAwayFromTheirDefaults) {
  // The reference for the comparison below: the same settings with both newer properties
  // untouched.
  Ctrl plain;
  plain.Stream()->InitNew();
  plain.Customise();
  const std::vector<BYTE> plainStream = StreamBytes(plain);
  const struct {
    LONG codePage;
    bool wholeChars;
    std::vector<std::u16string> extra;  // names in the bag after the others
  } cases[] = {
      {932, false, {}},
      {65001, false, {u"TextCodePage"}},
      {51932, true, {u"TextCodePage", u"SearchWholeChars"}},
      {932, true, {u"SearchWholeChars"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.codePage << " " << k.wholeChars);
    Ctrl c;
    c.Stream()->InitNew();
    c.Customise();
    ASSERT_EQ(c.d().Put(u"TextCodePage", Var::I4(k.codePage)).hr, S_OK);
    ASSERT_EQ(c.d().Put(u"SearchWholeChars", Var::Bool(k.wholeChars)).hr, S_OK);
    const bool atDefaults = k.extra.empty();

    CFormFile form;
    ASSERT_EQ(c.Bag()->Save(form.AddControl(kTolvarProgID, "Tolvar1"), TRUE, FALSE), S_OK);
    const CPropertyBag* bag = form.FindControl("Tolvar1");
    std::vector<std::u16string> names = Names(*bag);
    // Only the last names are compared, as many as the row expects to be added. For the first row
    // that is none, so there the version and the stream's bytes have to show that nothing was
    // added.
    std::vector<std::u16string> tail(names.end() - static_cast<long>(k.extra.size()), names.end());
    EXPECT_EQ(tail, k.extra);
    EXPECT_EQ(bag->Find(u"_Version")->value.lVal, atDefaults ? 0x00010000 : 0x00010001);
    std::string text;
    ASSERT_TRUE(form.Format(&text));
    CFormFile again;
    CString err;
    ASSERT_TRUE(again.Parse(text, &err)) << static_cast<LPCSTR>(err);
    Ctrl back;
    // Starts away from the default 932, so that a load which forgets to reset a missing code page
    // is caught.
    back.p->m_nTextCodePage = 51932;
    ASSERT_EQ(back.Bag()->Load(again.FindControl("Tolvar1"), nullptr), S_OK);
    ExpectSameProperties(c, back);

    const std::vector<BYTE> bytes = StreamBytes(c);
    // Unlike the bag, the stream has no names, so it stores both values as soon as one of them
    // differs: 4 + 2 = 6 more bytes in each of the last three rows.
    if (atDefaults) EXPECT_EQ(bytes, plainStream);
    else EXPECT_EQ(bytes.size(), plainStream.size() + 6);  // a long and a BOOL appended
    HRESULT hr = E_FAIL;
    std::unique_ptr<Ctrl> fromStream(FromStream(bytes, &hr));
    EXPECT_EQ(hr, S_OK);
    ExpectSameProperties(c, *fromStream);
  }
}

// A form that names a code page the control refuses loads as Shift-JIS; a
// version 1.0 form knows no code page at all.
TEST(TolvarPersist, AStoredCodePageTheControlRefusesLoadsAsShiftJis) {
  // The version decides first: 65001 is kept under 1.1 but ignored under 1.0, giving 932. Under
  // 1.1 the value must also be one the control accepts, so 1252 becomes 932 as well.
  const struct {
    LONG version;
    LONG codePage;
    LONG expected;
  } cases[] = {{0x00010001, 1252, 932}, {0x00010001, 65001, 65001}, {0x00010001, 51932, 51932},
               {0x00010000, 65001, 932}};
  for (const auto& k : cases) {
    CPropertyBag* bag = CPropertyBag::Create();
    bag->SetValue(u"_Version", Var::I4(k.version).v);
    bag->SetValue(u"TextCodePage", Var::I4(k.codePage).v);
    Ctrl c;
    c.p->m_nTextCodePage = 51932;
    ASSERT_EQ(c.Bag()->Load(bag, nullptr), S_OK);
    EXPECT_EQ(c.Long(u"TextCodePage"), k.expected) << k.version << " " << k.codePage;
    bag->Release();
  }
}

// Every truncation of a saved stream: an error, and the control as reset.
TEST(TolvarPersist, TruncatedStreamGivesAnErrorAndTheDefaults) {
  Ctrl c;
  c.Stream()->InitNew();
  c.Customise();
  LPSTREAM stm = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stm), S_OK);
  ASSERT_EQ(c.Stream()->Save(stm, FALSE), S_OK);
  LARGE_INTEGER zero{};
  ULARGE_INTEGER size{};
  stm->Seek(zero, STREAM_SEEK_CUR, &size);
  // An initialised control that never loads anything is the measure for the defaults, so the test
  // need not list them.
  Ctrl fresh;
  fresh.Stream()->InitNew();
  // Stops one byte before the full size, since a complete stream is no error.
  for (ULONGLONG cut = 0; cut < size.QuadPart; ++cut) {
    SCOPED_TRACE(testing::Message() << "cut at " << cut);
    ULARGE_INTEGER n{};
    n.QuadPart = cut;
    stm->SetSize(n);
    stm->Seek(zero, STREAM_SEEK_SET, nullptr);
    Ctrl t;
    // A value that is not the default, so that a failed load has something to reset.
    t.p->m_nUndoMax = 77;
    EXPECT_EQ(t.Stream()->Load(stm), STG_E_READFAULT);
    ExpectSameProperties(t, fresh);
  }
  stm->Release();
}

// The extent is the container's size of the control: a load that fails
// leaves it as it was, and the largest extent saved loads again.
TEST(TolvarPersist, ExtentSurvivesFailedLoadsAndRoundTripsAtItsLimit) {
  Ctrl c;
  c.Stream()->InitNew();
  ASSERT_TRUE(c.p->SetControlSize(300, 200));
  LPSTREAM stm = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stm), S_OK);
  ASSERT_EQ(c.Stream()->Save(stm, FALSE), S_OK);
  ULARGE_INTEGER cut{};
  cut.QuadPart = 16;  // the version and both extents, then nothing
  stm->SetSize(cut);
  LARGE_INTEGER zero{};
  stm->Seek(zero, STREAM_SEEK_SET, nullptr);
  Ctrl t;
  // Differs from the 300 by 200 in the stream. The load gets past the stored extents before it
  // fails, so finding 50 by 60 afterwards shows that they are not applied until the rest has been
  // read.
  ASSERT_TRUE(t.p->SetControlSize(50, 60));
  EXPECT_EQ(t.Stream()->Load(stm), STG_E_READFAULT);
  int cx = 0, cy = 0;
  t.p->GetControlSize(&cx, &cy);
  EXPECT_EQ(cx, 50);
  EXPECT_EQ(cy, 60);
  stm->Release();

  // Up to 317050 pixels the width comes back as it was saved; 400000 comes back as 317050. The
  // height of 7 is unaffected, so the two directions are limited separately.
  const struct {
    int saved, loaded;
  } cases[] = {{317049, 317049}, {317050, 317050}, {400000, 317050}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.saved);
    ASSERT_TRUE(c.p->SetControlSize(k.saved, 7));
    CPropertyBag* bag = CPropertyBag::Create();
    ASSERT_EQ(c.Bag()->Save(bag, FALSE, FALSE), S_OK);
    Ctrl back;
    // A width beyond the limit is brought down to it and is no reason to refuse the load.
    EXPECT_EQ(back.Bag()->Load(bag, nullptr), S_OK);
    back.p->GetControlSize(&cx, &cy);
    EXPECT_EQ(cx, k.loaded);
    EXPECT_EQ(cy, 7);
    bag->Release();
  }
}

}  // namespace

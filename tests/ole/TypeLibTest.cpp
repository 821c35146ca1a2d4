// Type library descriptions: what parses, what is refused, and how the
// library reads back through ITypeLib and ITypeInfo.
#include <gtest/gtest.h>

#include <string>

#include "ole/TypeLib.h"

namespace {

// Order matters here: the enum is type 0, _DDemo type 1 and the coclass type 2, and inside _DDemo
// properties 1 to 3 are variables 0 to 2 while method 4 is function 0. Inserting a declaration
// shifts the indices that the first test asks for.
const char kLib[] = R"(# a small library
library DemoLib {11111111-2222-3333-4444-555555555555} version 2.3 lcid 0x0411
helpstring "Demo"
helpfile "demo.hlp"
enum Mode
  const MODE_A = 3
  const MODE_B = -2
end
dispinterface _DDemo {11111111-2222-3333-4444-000000000001}
  property 1 Colour OLE_COLOR bindable
  property 2 Face IFontDisp* readonly
  property 3 Kind Mode helpstring "the kind"
  method 4 Run long (BSTR What, VARIANT Data) helpcontext 44
  method 5 Stop void ()
end
coclass Demo {11111111-2222-3333-4444-000000000002} creatable
  interface _DDemo default
end
)";

// Loads a description on construction and owns the one reference in p until destruction, so a test
// can stop at a failed ASSERT without leaking the library. hr and err stay readable after a
// refusal, when p is still null.
struct Lib {
  ITypeLib* p = nullptr;
  CString err;
  HRESULT hr;
  explicit Lib(const std::string& text) { hr = LoadTypeLibFromDescription(text.data(), text.size(), &p, &err); }
  ~Lib() { SafeRelease(p); }
};

TEST(TypeLib, ReadsBackWhatTheDescriptionSays) {
  Lib lib(kLib);
  ASSERT_EQ(lib.hr, S_OK) << static_cast<LPCSTR>(lib.err);
  TLIBATTR* a = nullptr;
  lib.p->GetLibAttr(&a);
  EXPECT_EQ(a->wMajorVerNum, 2);
  EXPECT_EQ(a->wMinorVerNum, 3);
  EXPECT_EQ(a->lcid, 0x0411u);
  lib.p->ReleaseTLibAttr(a);
  ASSERT_EQ(lib.p->GetTypeInfoCount(), 3u);

  ITypeInfo* ti = nullptr;
  ASSERT_EQ(lib.p->GetTypeInfo(1, &ti), S_OK);
  // The first name is the member and the rest are its parameters, found without regard to case.
  // Parameters are numbered by their place in the declaration and not by the order asked: What is
  // 0 and Data is 1, so "data", "what" gives 1, 0.
  LPOLESTR names[3] = {const_cast<LPOLESTR>(u"RUN"), const_cast<LPOLESTR>(u"data"), const_cast<LPOLESTR>(u"what")};
  MEMBERID ids[3];
  ASSERT_EQ(ti->GetIDsOfNames(names, 3, ids), S_OK);
  EXPECT_EQ(ids[0], 4);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  // ids[0] still holds 4 from the lookup before, so finding MEMBERID_NIL there shows that the
  // failed call wrote it.
  LPOLESTR unknown[1] = {const_cast<LPOLESTR>(u"Walk")};
  EXPECT_EQ(ti->GetIDsOfNames(unknown, 1, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], MEMBERID_NIL);

  // One slot more than needed: the member name comes first, then What and Data, so n must be 3 and
  // not the 4 offered. The strings belong to the caller, hence the loop that frees them.
  BSTR got[4] = {};
  UINT n = 0;
  ASSERT_EQ(ti->GetNames(4, got, 4, &n), S_OK);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(BstrToUtf16(got[0]), u"Run");
  EXPECT_EQ(BstrToUtf16(got[2]), u"Data");
  for (UINT i = 0; i < n; ++i) SysFreeString(got[i]);

  FUNCDESC* f = nullptr;
  // Function indices skip the properties, so index 0 is Run although its member id is 4.
  ASSERT_EQ(ti->GetFuncDesc(0, &f), S_OK);
  EXPECT_EQ(f->memid, 4);
  EXPECT_EQ(f->cParams, 2);
  EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_I4);
  EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
  EXPECT_EQ(f->lprgelemdescParam[1].tdesc.vt, VT_VARIANT);
  ti->ReleaseFuncDesc(f);
  DWORD ctx = 0;
  BSTR doc = nullptr, file = nullptr;
  // The context is the method's own, but the help file is stated just once, by the library's
  // helpfile line. Outputs that are not wanted are passed as null.
  ti->GetDocumentation(4, nullptr, nullptr, &ctx, &file);
  EXPECT_EQ(ctx, 44u);
  EXPECT_EQ(BstrToUtf16(file), u"demo.hlp");
  SysFreeString(file);
  ti->GetDocumentation(3, nullptr, &doc, nullptr, nullptr);
  EXPECT_EQ(BstrToUtf16(doc), u"the kind");
  SysFreeString(doc);

  // Standard types resolve into the standard library: OLE_COLOR is a long,
  // IFontDisp a dispatch interface.
  VARDESC* v = nullptr;
  // The variable holds no type of its own for Colour, just a handle; GetRefTypeInfo turns it into
  // the alias, and the alias leads on to VT_I4.
  ASSERT_EQ(ti->GetVarDesc(0, &v), S_OK);
  EXPECT_EQ(v->wVarFlags, VARFLAG_FBINDABLE);
  ASSERT_EQ(v->elemdescVar.tdesc.vt, VT_USERDEFINED);
  ITypeInfo* alias = nullptr;
  ASSERT_EQ(ti->GetRefTypeInfo(v->elemdescVar.tdesc.hreftype, &alias), S_OK);
  TYPEATTR* aa = nullptr;
  alias->GetTypeAttr(&aa);
  EXPECT_EQ(aa->typekind, TKIND_ALIAS);
  EXPECT_EQ(aa->tdescAlias.vt, VT_I4);
  alias->ReleaseTypeAttr(aa);
  alias->Release();
  ti->ReleaseVarDesc(v);
  // IFontDisp* has one level more than OLE_COLOR: the outer type is VT_PTR and the handle sits in
  // the type it points to. It must be read before ReleaseVarDesc gives the description back.
  ASSERT_EQ(ti->GetVarDesc(1, &v), S_OK);
  EXPECT_EQ(v->wVarFlags, VARFLAG_FREADONLY);
  ASSERT_EQ(v->elemdescVar.tdesc.vt, VT_PTR);
  EXPECT_EQ(v->elemdescVar.tdesc.lptdesc->vt, VT_USERDEFINED);
  ITypeInfo* fontDisp = nullptr;
  ASSERT_EQ(ti->GetRefTypeInfo(v->elemdescVar.tdesc.lptdesc->hreftype, &fontDisp), S_OK);
  BSTR fname = nullptr;
  fontDisp->GetDocumentation(MEMBERID_NIL, &fname, nullptr, nullptr, nullptr);
  EXPECT_EQ(BstrToUtf16(fname), u"IFontDisp");
  SysFreeString(fname);
  fontDisp->Release();
  ti->ReleaseVarDesc(v);

  ITypeLib* owner = nullptr;
  // 9 is no index in a library of three types, so reading 1 afterwards shows that the call filled
  // it in.
  UINT index = 9;
  ti->GetContainingTypeLib(&owner, &index);
  EXPECT_EQ(owner, lib.p);
  EXPECT_EQ(index, 1u);
  // The call handed out a reference of its own, so this release leaves the one that lib drops at
  // the end of the test.
  owner->Release();
  ti->Release();
}

TEST(TypeLib, RefusesBrokenDescriptionsWithTheLine) {
  const std::string head = "library L {11111111-2222-3333-4444-555555555555} version 1.0\n";
  const struct {
    std::string text;
    const char* where;
  } cases[] = {
      {"", "no library line"},
      {"enum E\nend\n", "line 1:"},
      {"library L version 1.0\n", "line 1:"},
      {head + "dispinterface D\nend\n", "line 2:"},
      {head + "dispinterface D {11111111-2222-3333-4444-000000000001}\n  property x Name long\nend\n", "line 3:"},
      {head + "dispinterface D {11111111-2222-3333-4444-000000000001}\n  property 1 A long\n  property 1 B long\nend\n",
       "line 4:"},
      {head + "dispinterface D {11111111-2222-3333-4444-000000000001}\n  method 1 A long (long\nend\n", "line 3:"},
      {head + "dispinterface D {11111111-2222-3333-4444-000000000001}\n  property 1 A Missing\nend\n",
       "unknown type 'Missing'"},
      {head + "enum E\n  const A = 1\n", "missing end"},
      {head + "enum E\n  const A 1\nend\n", "line 3:"},
      {head + "helpstring \"open\n", "line 2:"},
      {head + "coclass C {11111111-2222-3333-4444-000000000002}\n  interface Nowhere default\nend\n",
       "unknown type 'Nowhere'"},
      // Aliases that a reader would follow forever, or into nothing.
      {head + "alias A B\nalias B A\n", "line 2: alias 'A' is part of a cycle of aliases"},
      {head + "alias A long\nalias B C*\nalias C D\nalias D B\n", "line 3: alias 'B' is part of a cycle"},
      {head + "alias A A\n", "line 2: alias 'A' refers to itself"},
      {head + "alias A A*\n", "line 2: alias 'A' refers to itself"},
      {head + "alias P Q\nalias Q R\nalias R Q\n", "line 2: alias 'P' leads into a cycle"},
      {head + "alias A Nowhere\n", "unknown type 'Nowhere'"},
      {head + "alias A long\nalias A short\n", "line 3: 'A' declared twice"},
      {head + "enum A\nend\nalias A long\n", "line 4: 'A' declared twice"},
  };
  // The expected text may stand anywhere in the message, so a case can pin the line, the reason or
  // both. The library pointer must stay null whatever the reason for the refusal.
  for (const auto& c : cases) {
    Lib lib(c.text);
    EXPECT_EQ(lib.hr, TYPE_E_INVDATAREAD) << c.text;
    EXPECT_EQ(lib.p, nullptr);
    EXPECT_NE(std::string(lib.err).find(c.where), std::string::npos) << c.text << " -> " << static_cast<LPCSTR>(lib.err);
  }
}

// A native path and a drive path that lead nowhere both end in the same result, with the pointer
// still null.
TEST(TypeLib, MissingFilesDoNotLoad) {
  ITypeLib* p = nullptr;
  EXPECT_EQ(LoadTypeLib(u"/nonexistent/Tolvar.ocx", &p), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(LoadTypeLib(u"Q:\\unmapped\\x.tlb", &p), TYPE_E_CANTLOADLIBRARY);
}

}  // namespace

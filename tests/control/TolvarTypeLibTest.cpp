// The module's type library against the control's dispatch map, member by
// member, and the library's own entries.
#include <gtest/gtest.h>

#include <map>

#include "DispDriver.h"
#include "shell/TolvarCtrl.h"

namespace {

std::string SourcePath(const char* rel) { return std::string(TOLVAR_SOURCE_DIR) + "/" + rel; }

// Owns one loaded type library. The constructor can only use EXPECT, as ASSERT returns from its
// function and cannot stand in a constructor; p stays null on failure, so the tests check it
// before going on.
struct Lib {
  ITypeLib* p = nullptr;
  explicit Lib(const std::string& path) {
    BSTR b = AnsiToBstr(path.c_str());
    EXPECT_EQ(LoadTypeLib(b, &p), S_OK) << path;
    SysFreeString(b);
  }
  ~Lib() { SafeRelease(p); }
  // The caller releases the result. A GUID the library lacks records a failure and gives null.
  ITypeInfo* Of(REFGUID g) const {
    ITypeInfo* t = nullptr;
    EXPECT_EQ(p->GetTypeInfoOfGuid(g, &t), S_OK);
    return t;
  }
};

// The automation type a member's type travels as: aliases, enumerations and
// dispatch interfaces resolved.
VARTYPE Travels(ITypeInfo* owner, const TYPEDESC& td) {
  // Pointers are dropped, so a pointer to a dispatch interface ends as VT_DISPATCH. An enumeration
  // gives VT_I4, and void gives VT_EMPTY, the mark for a method without a result. 0xFFFF stands
  // for a type that could not be resolved.
  if (td.vt == VT_PTR) return Travels(owner, *td.lptdesc);
  if (td.vt == VT_VOID) return VT_EMPTY;
  if (td.vt != VT_USERDEFINED) return td.vt;
  ITypeInfo* ref = nullptr;
  if (FAILED(owner->GetRefTypeInfo(td.hreftype, &ref))) return 0xFFFF;
  TYPEATTR* a = nullptr;
  ref->GetTypeAttr(&a);
  // An alias is followed with ref as the new owner, because a reference handle has meaning only in
  // the type info it came from. The result is worked out before the attributes go back, since
  // tdescAlias lies inside them.
  VARTYPE vt = a->typekind == TKIND_ALIAS      ? Travels(ref, a->tdescAlias)
               : a->typekind == TKIND_ENUM     ? static_cast<VARTYPE>(VT_I4)
               : a->typekind == TKIND_DISPATCH ? static_cast<VARTYPE>(VT_DISPATCH)
                                               : static_cast<VARTYPE>(0xFFFF);
  ref->ReleaseTypeAttr(a);
  ref->Release();
  return vt;
}

// Gathers the library's properties and methods into one map by dispatch id, then walks the
// control's dispatch map and compares name, kind, type and parameters entry by entry. Help
// contexts come last, as they are compared with a table here and not with the dispatch map.
void CheckAgainstDispatchMap(const Lib& lib) {
  ITypeInfo* ti = lib.Of(IID_DTolvar);
  ASSERT_NE(ti, nullptr);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(ti->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FHIDDEN);
  EXPECT_EQ(attr->cVars, 20);  // 17 own properties and 3 stock ones
  EXPECT_EQ(attr->cFuncs, 8);  // 7 methods and AboutBox

  struct Member {
    std::u16string name;
    bool property;
    VARTYPE vt;
    std::vector<VARTYPE> params;
    DWORD helpContext;
  };
  std::map<DISPID, Member> lib_members;
  for (UINT i = 0; i < attr->cVars; ++i) {
    VARDESC* v = nullptr;
    ti->GetVarDesc(i, &v);
    EXPECT_EQ(v->varkind, VAR_DISPATCH);
    Member m{u"", true, Travels(ti, v->elemdescVar.tdesc), {}, 0};
    BSTR name = nullptr;
    ti->GetDocumentation(v->memid, &name, nullptr, &m.helpContext, nullptr);
    m.name = BstrToUtf16(name);
    SysFreeString(name);
    // The insertion fails when an id is already taken. Both loops fill the same map, so a method
    // sharing its id with a property is caught too.
    EXPECT_TRUE(lib_members.emplace(v->memid, m).second);
    ti->ReleaseVarDesc(v);
  }
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* f = nullptr;
    ti->GetFuncDesc(i, &f);
    EXPECT_EQ(f->invkind, INVOKE_FUNC);
    Member m{u"", false, Travels(ti, f->elemdescFunc.tdesc), {}, 0};
    for (SHORT k = 0; k < f->cParams; ++k) m.params.push_back(Travels(ti, f->lprgelemdescParam[k].tdesc));
    BSTR name = nullptr;
    ti->GetDocumentation(f->memid, &name, nullptr, &m.helpContext, nullptr);
    m.name = BstrToUtf16(name);
    SysFreeString(name);
    EXPECT_TRUE(lib_members.emplace(f->memid, m).second);
    ti->ReleaseFuncDesc(f);
  }
  ti->ReleaseTypeAttr(attr);
  ti->Release();

  CTolvarCtrl* ctrl = new CTolvarCtrl;
  const AFX_DISPMAP& map = ctrl->GetDispatchMap();
  // The walk below only finds entries the library lacks; the equal sizes are what reveal a library
  // member missing from the dispatch map.
  EXPECT_EQ(map.size(), lib_members.size());
  for (const AFX_DISPMAP_ENTRY& e : map) {
    SCOPED_TRACE(e.lpszName);
    auto it = lib_members.find(e.lDispID);
    ASSERT_NE(it, lib_members.end());
    const Member& m = it->second;
    EXPECT_EQ(Utf16ToUtf8(m.name), e.lpszName);
    EXPECT_EQ(m.property, e.kind == AFX_DISPMAP_ENTRY::property);
    EXPECT_EQ(m.vt, e.vt);
    EXPECT_EQ(m.params, e.params);
  }
  // The map is a reference obtained from the control, so the control is held until the walk is
  // over.
  ctrl->Release();

  // Members with ids 16 to 22 carry a help context of their id plus 100, so 16 gives 116. A member
  // outside this table must have 0.
  const std::map<DISPID, DWORD> helpContexts = {{16, 116}, {17, 117}, {18, 118}, {19, 119},
                                                {20, 120}, {21, 121}, {22, 122}};
  for (const auto& [id, m] : lib_members) {
    auto h = helpContexts.find(id);
    EXPECT_EQ(m.helpContext, h == helpContexts.end() ? 0u : h->second) << Utf16ToUtf8(m.name);
  }
}

// Checks what the dispatch map cannot tell: the library's identity, the order of its types, the
// constants of the enumeration and the interfaces of the class.
void CheckLibraryEntries(const Lib& lib) {
  TLIBATTR* a = nullptr;
  ASSERT_EQ(lib.p->GetLibAttr(&a), S_OK);
  EXPECT_EQ(a->guid, LIBID_TOLVARLib);
  EXPECT_EQ(a->wMajorVerNum, 1);
  EXPECT_EQ(a->wMinorVerNum, 0);
  EXPECT_EQ(a->lcid, 0x0409u);
  EXPECT_TRUE(a->wLibFlags & LIBFLAG_FCONTROL);
  lib.p->ReleaseTLibAttr(a);

  BSTR name = nullptr, doc = nullptr, file = nullptr;
  // The index -1 asks for the documentation of the library itself; indexes from 0 up name its
  // types.
  ASSERT_EQ(lib.p->GetDocumentation(-1, &name, &doc, nullptr, &file), S_OK);
  EXPECT_EQ(BstrToUtf16(name), u"TOLVARLib");
  EXPECT_STREQ(BstrToAnsi(doc), "Tolvar ActiveX ｺﾝﾄﾛｰﾙ ﾓｼﾞｭｰﾙ");
  EXPECT_EQ(BstrToUtf16(file), u"Tolvar.hlp");
  SysFreeString(name);
  SysFreeString(doc);
  SysFreeString(file);

  // The entries in order, with their help strings.
  const struct {
    const char16_t* name;
    TYPEKIND kind;
    const char* doc;
  } entries[] = {{u"TypTextEncode", TKIND_ENUM, ""},
                 {u"_DTolvar", TKIND_DISPATCH, "Tolvar Control 用ﾃﾞｨｽﾊﾟｯﾁ ｲﾝﾀｰﾌｪｲｽ"},
                 {u"_DTolvarEvents", TKIND_DISPATCH, "Event interface for Tolvar Control"},
                 {u"Tolvar", TKIND_COCLASS, "Tolvar Control"}};
  // Fatal, because the loop below takes the four positions for granted.
  ASSERT_EQ(lib.p->GetTypeInfoCount(), 4u);
  for (UINT i = 0; i < 4; ++i) {
    TYPEKIND k;
    lib.p->GetTypeInfoType(i, &k);
    EXPECT_EQ(k, entries[i].kind);
    DWORD ctx = 0;
    lib.p->GetDocumentation(static_cast<INT>(i), &name, &doc, &ctx, nullptr);
    EXPECT_EQ(BstrToUtf16(name), entries[i].name);
    EXPECT_STREQ(BstrToAnsi(doc), entries[i].doc);
    // Only the class, at index 3, has a help context.
    EXPECT_EQ(ctx, i == 3 ? 10u : 0u);
    SysFreeString(name);
    SysFreeString(doc);
  }

  ITypeInfo* en = nullptr;
  ASSERT_EQ(lib.p->GetTypeInfo(0, &en), S_OK);
  const struct {
    const char16_t* name;
    LONG value;
  } consts[] = {{u"ENCODE_ANSI", ENCODE_ANSI}, {u"ENCODE_SJIS", ENCODE_SJIS}, {u"ENCODE_NONE", ENCODE_NONE}};
  for (UINT i = 0; i < 3; ++i) {
    VARDESC* v = nullptr;
    ASSERT_EQ(en->GetVarDesc(i, &v), S_OK);
    EXPECT_EQ(v->varkind, VAR_CONST);
    // The value lies in a variant that belongs to the VARDESC, so it is read before
    // ReleaseVarDesc.
    EXPECT_EQ(v->lpvarValue->lVal, consts[i].value);
    BSTR n = nullptr;
    UINT c = 0;
    en->GetNames(v->memid, &n, 1, &c);
    EXPECT_EQ(BstrToUtf16(n), consts[i].name);
    SysFreeString(n);
    en->ReleaseVarDesc(v);
  }
  en->Release();

  ITypeInfo* cls = lib.Of(CLSID_Tolvar);
  TYPEATTR* ca = nullptr;
  cls->GetTypeAttr(&ca);
  EXPECT_EQ(ca->typekind, TKIND_COCLASS);
  // Masked, so further flags on the class do not fail the check, while both of these must be set.
  EXPECT_EQ(ca->wTypeFlags & (TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE), TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE);
  ASSERT_EQ(ca->cImplTypes, 2);
  cls->ReleaseTypeAttr(ca);
  const struct {
    const IID* iid;
    INT flags;
  } impls[] = {{&IID_DTolvar, IMPLTYPEFLAG_FDEFAULT}, {&IID_DTolvarEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
  for (UINT i = 0; i < 2; ++i) {
    HREFTYPE h;
    INT flags;
    // Gives only a handle, which the same type info has to resolve through GetRefTypeInfo.
    cls->GetRefTypeOfImplType(i, &h);
    cls->GetImplTypeFlags(i, &flags);
    // Compared whole, unlike the class flags: the first interface is the default one that callers
    // use, the second the default one for events.
    EXPECT_EQ(flags, impls[i].flags);
    ITypeInfo* iface = nullptr;
    ASSERT_EQ(cls->GetRefTypeInfo(h, &iface), S_OK);
    TYPEATTR* ia = nullptr;
    iface->GetTypeAttr(&ia);
    EXPECT_EQ(ia->guid, *impls[i].iid);
    if (i == 1) {
      // The events, appended so that no id moves: methods without
      // parameters or result, as a container's sink is called.
      EXPECT_EQ(ia->cVars, 0);
      // Fatal for the same reason as the type count: the loop indexes a table of two.
      ASSERT_EQ(ia->cFuncs, 2);
      const struct {
        DISPID id;
        const char16_t* name;
      } events[] = {{1, u"SelChange"}, {2, u"Change"}};
      for (UINT k = 0; k < 2; ++k) {
        FUNCDESC* f = nullptr;
        ASSERT_EQ(iface->GetFuncDesc(k, &f), S_OK);
        EXPECT_EQ(f->memid, events[k].id);
        EXPECT_EQ(f->invkind, INVOKE_FUNC);
        EXPECT_EQ(f->cParams, 0);
        EXPECT_EQ(Travels(iface, f->elemdescFunc.tdesc), VT_EMPTY);
        BSTR n = nullptr;
        iface->GetDocumentation(f->memid, &n, nullptr, nullptr, nullptr);
        EXPECT_EQ(BstrToUtf16(n), events[k].name);
        SysFreeString(n);
        iface->ReleaseFuncDesc(f);
      }
    }
    iface->ReleaseTypeAttr(ia);
    iface->Release();
  }
  cls->Release();
}

// Loads the library from its description in the source tree and puts it through the same two
// checks as the one inside the module, so the two cannot drift apart in what is checked here.
TEST(TolvarTypeLib, DescriptionMatchesTheDispatchMap) {
  Lib lib(SourcePath("control/res/Tolvar.tld"));
  ASSERT_NE(lib.p, nullptr);
  CheckAgainstDispatchMap(lib);
  CheckLibraryEntries(lib);
}

// LoadTypeLib also accepts a module and takes the library from its resources, so this covers what
// is really shipped in the control.
TEST(TolvarTypeLib, ModuleCarriesTheLibrary) {
  Lib lib(TOLVAR_OCX_PATH);
  ASSERT_NE(lib.p, nullptr);
  CheckAgainstDispatchMap(lib);
  CheckLibraryEntries(lib);
}

}  // namespace

// Type libraries held in memory, read through ITypeLib and ITypeInfo.
#include "ole/TypeLib.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/CodePage.h"
#include "base/Paths.h"
#include "ole/TypeLibData.h"
#include "ole/TypeLibImpl.h"

using namespace typelib;

namespace {

// The standard types a control library refers to, as the system's own
// standard library describes them.
const char kStdDescription[] = R"(library stdole {00020430-0000-0000-C000-000000000046} version 2.0 lcid 0
helpstring "OLE Automation"
alias OLE_COLOR long
alias OLE_HANDLE long
alias OLE_XSIZE_HIMETRIC long
alias OLE_YSIZE_HIMETRIC long
dispinterface IFontDisp {BEF6E003-A874-101A-8BBA-00AA00300CAB}
  property 0 Name BSTR
  property 2 Size CURRENCY
  property 3 Bold BOOL
  property 4 Italic BOOL
  property 5 Underline BOOL
  property 6 Strikethrough BOOL
  property 7 Weight short
  property 8 Charset short
end
)";

bool EqualNoCase(const std::string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = static_cast<unsigned char>(a[i]), y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char16_t>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

BSTR Bstr8(const std::string& s) { return Utf16ToBstr(Utf8ToUtf16(s)); }

}  // namespace

CTypeLibImpl* CTypeLibImpl::Std() {
  // Parsed once and kept for the life of the process.
  static CTypeLibImpl* s_std = [] {
    LibraryData d;
    std::string err;
    Parse(kStdDescription, &d, &err);
    auto* lib = new CTypeLibImpl(std::move(d), nullptr);
    lib->Resolve(&err);
    return lib;
  }();
  return s_std;
}

CTypeLibImpl::CTypeLibImpl(LibraryData data, CTypeLibImpl* pStd) : m_data(std::move(data)), m_pStd(pStd) {
  for (size_t i = 0; i < m_data.types.size(); ++i)
    m_infos.push_back(std::make_unique<CTypeInfoImpl>(this, static_cast<UINT>(i)));
}

bool CTypeLibImpl::ResolveType(TypeRef* t, std::string* err) const {
  if (t->vt != VT_USERDEFINED) return true;
  for (size_t i = 0; i < m_data.types.size(); ++i)
    if (m_data.types[i].name == t->name) return t->href = static_cast<HREFTYPE>(i), true;
  if (m_pStd) {
    const LibraryData& s = m_pStd->m_data;
    for (size_t i = 0; i < s.types.size(); ++i)
      if (s.types[i].name == t->name) return t->href = kStdRef | static_cast<HREFTYPE>(i), true;
  }
  *err = "unknown type '" + t->name + "'";
  return false;
}

bool CTypeLibImpl::Resolve(std::string* err) {
  for (TypeData& ty : m_data.types) {
    if (!ResolveType(&ty.alias, err)) return false;
    for (Member& m : ty.vars)
      if (!ResolveType(&m.type, err)) return false;
    for (Member& m : ty.funcs) {
      if (!ResolveType(&m.type, err)) return false;
      for (Param& p : m.params)
        if (!ResolveType(&p.type, err)) return false;
    }
    for (ImplType& im : ty.impls) {
      TypeRef r;
      r.vt = VT_USERDEFINED;
      r.name = im.name;
      if (!ResolveType(&r, err)) return false;
      im.href = r.href;
    }
  }
  return true;
}

ULONG CTypeLibImpl::AddRef() {
  if (this == Std()) return 1;
  return ++m_cRef;
}

ULONG CTypeLibImpl::Release() {
  if (this == Std()) return 1;
  ULONG n = --m_cRef;
  if (n == 0) delete this;
  return n;
}

HRESULT CTypeLibImpl::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_ITypeLib) {
    *ppv = static_cast<ITypeLib*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

UINT CTypeLibImpl::GetTypeInfoCount() { return static_cast<UINT>(m_infos.size()); }

HRESULT CTypeLibImpl::GetTypeInfo(UINT index, ITypeInfo** pp) {
  if (!pp) return E_INVALIDARG;
  *pp = nullptr;
  if (index >= m_infos.size()) return TYPE_E_ELEMENTNOTFOUND;
  *pp = m_infos[index].get();
  AddRef();
  return S_OK;
}

HRESULT CTypeLibImpl::GetTypeInfoType(UINT index, TYPEKIND* pKind) {
  if (!pKind) return E_INVALIDARG;
  if (index >= m_infos.size()) return TYPE_E_ELEMENTNOTFOUND;
  *pKind = m_data.types[index].kind;
  return S_OK;
}

HRESULT CTypeLibImpl::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** pp) {
  if (!pp) return E_INVALIDARG;
  *pp = nullptr;
  for (size_t i = 0; i < m_data.types.size(); ++i)
    if (m_data.types[i].guid == guid && guid != GUID_NULL) return GetTypeInfo(static_cast<UINT>(i), pp);
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT CTypeLibImpl::GetLibAttr(TLIBATTR** pp) {
  if (!pp) return E_INVALIDARG;
  auto* a = new TLIBATTR{};
  a->guid = m_data.guid;
  a->lcid = m_data.lcid;
  a->syskind = SYS_WIN32;
  a->wMajorVerNum = m_data.major;
  a->wMinorVerNum = m_data.minor;
  a->wLibFlags = m_data.flags;
  *pp = a;
  return S_OK;
}

void CTypeLibImpl::ReleaseTLibAttr(TLIBATTR* p) { delete p; }

HRESULT CTypeLibImpl::GetDocumentation(INT index, BSTR* pName, BSTR* pDoc, DWORD* pCtx, BSTR* pFile) {
  if (index < -1 || index >= static_cast<INT>(m_data.types.size())) return TYPE_E_ELEMENTNOTFOUND;
  const std::string& name = index < 0 ? m_data.name : m_data.types[static_cast<size_t>(index)].name;
  const std::u16string& doc = index < 0 ? m_data.helpString : m_data.types[static_cast<size_t>(index)].helpString;
  DWORD ctx = index < 0 ? m_data.helpContext : m_data.types[static_cast<size_t>(index)].helpContext;
  if (pName) *pName = Bstr8(name);
  if (pDoc) *pDoc = Utf16ToBstr(doc);
  if (pCtx) *pCtx = ctx;
  if (pFile) *pFile = m_data.helpFile.empty() ? nullptr : Utf16ToBstr(m_data.helpFile);
  return S_OK;
}

// ---- ITypeInfo ----

ULONG CTypeInfoImpl::AddRef() { return m_pLib->AddRef(); }
ULONG CTypeInfoImpl::Release() { return m_pLib->Release(); }

HRESULT CTypeInfoImpl::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
    *ppv = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

const TypeData& CTypeInfoImpl::Data() const { return m_pLib->m_data.types[m_index]; }

void CTypeInfoImpl::FillTypeDesc(const TypeRef& t, TYPEDESC* d) {
  TYPEDESC inner{};
  inner.vt = t.vt;
  if (t.vt == VT_USERDEFINED) inner.hreftype = t.href;
  if (t.pointer) {
    d->vt = VT_PTR;
    d->lptdesc = new TYPEDESC(inner);
  } else {
    *d = inner;
  }
}

void CTypeInfoImpl::FreeTypeDesc(TYPEDESC* d) {
  if (d->vt == VT_PTR) {
    FreeTypeDesc(d->lptdesc);
    delete d->lptdesc;
  }
}

HRESULT CTypeInfoImpl::GetTypeAttr(TYPEATTR** pp) {
  if (!pp) return E_INVALIDARG;
  const TypeData& d = Data();
  auto* a = new TYPEATTR{};
  a->guid = d.guid;
  a->lcid = m_pLib->m_data.lcid;
  a->memidConstructor = MEMBERID_NIL;
  a->memidDestructor = MEMBERID_NIL;
  a->typekind = d.kind;
  a->cFuncs = static_cast<WORD>(d.funcs.size());
  a->cVars = static_cast<WORD>(d.vars.size());
  a->cImplTypes = static_cast<WORD>(d.impls.size());
  a->cbSizeVft = d.kind == TKIND_DISPATCH ? static_cast<WORD>(7 * sizeof(void*)) : 0;
  a->cbAlignment = 4;
  a->cbSizeInstance = d.kind == TKIND_ENUM ? 4 : sizeof(void*);
  a->wTypeFlags = d.flags;
  a->wMajorVerNum = m_pLib->m_data.major;
  a->wMinorVerNum = m_pLib->m_data.minor;
  if (d.kind == TKIND_ALIAS) FillTypeDesc(d.alias, &a->tdescAlias);
  *pp = a;
  return S_OK;
}

void CTypeInfoImpl::ReleaseTypeAttr(TYPEATTR* p) {
  if (!p) return;
  FreeTypeDesc(&p->tdescAlias);
  delete p;
}

HRESULT CTypeInfoImpl::GetFuncDesc(UINT index, FUNCDESC** pp) {
  if (!pp) return E_INVALIDARG;
  const TypeData& d = Data();
  if (index >= d.funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
  const Member& m = d.funcs[index];
  auto* f = new FUNCDESC{};
  f->memid = m.id;
  f->funckind = FUNC_DISPATCH;
  f->invkind = INVOKE_FUNC;
  f->callconv = CC_STDCALL;
  f->cParams = static_cast<SHORT>(m.params.size());
  f->oVft = 0;
  f->wFuncFlags = m.flags;
  FillTypeDesc(m.type, &f->elemdescFunc.tdesc);
  if (!m.params.empty()) {
    f->lprgelemdescParam = new ELEMDESC[m.params.size()]{};
    for (size_t i = 0; i < m.params.size(); ++i) {
      FillTypeDesc(m.params[i].type, &f->lprgelemdescParam[i].tdesc);
      f->lprgelemdescParam[i].paramdesc.wParamFlags = PARAMFLAG_FIN;
    }
  }
  *pp = f;
  return S_OK;
}

void CTypeInfoImpl::ReleaseFuncDesc(FUNCDESC* f) {
  if (!f) return;
  FreeTypeDesc(&f->elemdescFunc.tdesc);
  for (SHORT i = 0; i < f->cParams; ++i) FreeTypeDesc(&f->lprgelemdescParam[i].tdesc);
  delete[] f->lprgelemdescParam;
  delete f;
}

HRESULT CTypeInfoImpl::GetVarDesc(UINT index, VARDESC** pp) {
  if (!pp) return E_INVALIDARG;
  const TypeData& d = Data();
  if (index >= d.vars.size()) return TYPE_E_ELEMENTNOTFOUND;
  const Member& m = d.vars[index];
  auto* v = new VARDESC{};
  v->memid = m.id;
  v->wVarFlags = m.flags;
  FillTypeDesc(m.type, &v->elemdescVar.tdesc);
  if (d.kind == TKIND_ENUM) {
    v->varkind = VAR_CONST;
    v->lpvarValue = new VARIANT;
    VariantInit(v->lpvarValue);
    v->lpvarValue->vt = VT_I4;
    v->lpvarValue->lVal = m.constValue;
  } else {
    v->varkind = VAR_DISPATCH;
  }
  *pp = v;
  return S_OK;
}

void CTypeInfoImpl::ReleaseVarDesc(VARDESC* v) {
  if (!v) return;
  FreeTypeDesc(&v->elemdescVar.tdesc);
  if (v->varkind == VAR_CONST) delete v->lpvarValue;
  delete v;
}

const Member* CTypeInfoImpl::FindMember(MEMBERID id) const {
  const TypeData& d = Data();
  for (const Member& m : d.vars)
    if (m.id == id) return &m;
  for (const Member& m : d.funcs)
    if (m.id == id) return &m;
  return nullptr;
}

HRESULT CTypeInfoImpl::GetNames(MEMBERID memid, BSTR* rgNames, UINT cMax, UINT* pcNames) {
  if (!rgNames || !pcNames) return E_INVALIDARG;
  const Member* m = FindMember(memid);
  if (!m) return TYPE_E_ELEMENTNOTFOUND;
  UINT n = 0;
  if (n < cMax) rgNames[n++] = Bstr8(m->name);
  for (const Param& p : m->params)
    if (n < cMax) rgNames[n++] = Bstr8(p.name);
  *pcNames = n;
  return S_OK;
}

HRESULT CTypeInfoImpl::GetRefTypeOfImplType(UINT index, HREFTYPE* pRef) {
  if (!pRef) return E_INVALIDARG;
  const TypeData& d = Data();
  if (index >= d.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  *pRef = d.impls[index].href;
  return S_OK;
}

HRESULT CTypeInfoImpl::GetImplTypeFlags(UINT index, INT* pFlags) {
  if (!pFlags) return E_INVALIDARG;
  const TypeData& d = Data();
  if (index >= d.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  *pFlags = d.impls[index].flags;
  return S_OK;
}

HRESULT CTypeInfoImpl::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) {
  if (!rgszNames || !pMemId || cNames == 0) return E_INVALIDARG;
  const TypeData& d = Data();
  const Member* found = nullptr;
  std::u16string first(rgszNames[0] ? rgszNames[0] : u"");
  for (const auto* list : {&d.vars, &d.funcs})
    for (const Member& m : *list)
      if (!found && EqualNoCase(m.name, first)) found = &m;
  for (UINT i = 0; i < cNames; ++i) pMemId[i] = MEMBERID_NIL;
  if (!found) return DISP_E_UNKNOWNNAME;
  pMemId[0] = found->id;
  HRESULT hr = S_OK;
  for (UINT i = 1; i < cNames; ++i) {
    std::u16string name(rgszNames[i] ? rgszNames[i] : u"");
    for (size_t k = 0; k < found->params.size(); ++k)
      if (EqualNoCase(found->params[k].name, name)) pMemId[i] = static_cast<MEMBERID>(k);
    if (pMemId[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT CTypeInfoImpl::GetDocumentation(MEMBERID memid, BSTR* pName, BSTR* pDoc, DWORD* pCtx, BSTR* pFile) {
  const TypeData& d = Data();
  const std::string* name = &d.name;
  const std::u16string* doc = &d.helpString;
  DWORD ctx = d.helpContext;
  if (memid != MEMBERID_NIL) {
    const Member* m = FindMember(memid);
    if (!m) return TYPE_E_ELEMENTNOTFOUND;
    name = &m->name;
    doc = &m->helpString;
    ctx = m->helpContext;
  }
  if (pName) *pName = Bstr8(*name);
  if (pDoc) *pDoc = doc->empty() ? nullptr : Utf16ToBstr(*doc);
  if (pCtx) *pCtx = ctx;
  const std::u16string& file = m_pLib->m_data.helpFile;
  if (pFile) *pFile = file.empty() ? nullptr : Utf16ToBstr(file);
  return S_OK;
}

HRESULT CTypeInfoImpl::GetRefTypeInfo(HREFTYPE href, ITypeInfo** pp) {
  if (!pp) return E_INVALIDARG;
  *pp = nullptr;
  if (href & kStdRef) {
    CTypeLibImpl* s = m_pLib->m_pStd;
    if (!s) return TYPE_E_ELEMENTNOTFOUND;
    return s->GetTypeInfo(href & ~kStdRef, pp);
  }
  return m_pLib->GetTypeInfo(href, pp);
}

HRESULT CTypeInfoImpl::GetContainingTypeLib(ITypeLib** ppLib, UINT* pIndex) {
  if (ppLib) {
    *ppLib = m_pLib;
    m_pLib->AddRef();
  }
  if (pIndex) *pIndex = m_index;
  return S_OK;
}

// ---- loading ----

HRESULT LoadTypeLibFromDescription(const char* pText, size_t cbText, ITypeLib** pptlib, CString* pstrError) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  if (!pText) return E_INVALIDARG;
  LibraryData d;
  std::string err;
  std::string text(pText, cbText);
  if (!Parse(text, &d, &err)) {
    if (pstrError) *pstrError = err.c_str();
    return TYPE_E_INVDATAREAD;
  }
  auto* lib = new CTypeLibImpl(std::move(d), CTypeLibImpl::Std());
  if (!lib->Resolve(&err)) {
    delete lib;
    if (pstrError) *pstrError = err.c_str();
    return TYPE_E_INVDATAREAD;
  }
  lib->AddRef();
  *pptlib = lib;
  return S_OK;
}

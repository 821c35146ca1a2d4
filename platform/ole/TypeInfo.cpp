// The types of a library held in memory, read through ITypeInfo.
#include <cstring>

#include "base/CodePage.h"
#include "ole/TypeLib.h"
#include "ole/TypeLibData.h"
#include "ole/TypeLibImpl.h"

using namespace typelib;

namespace {

// Compares one byte with one UTF-16 unit, folding only a to z. The cast to unsigned char keeps
// bytes above 127 from becoming negative before they widen.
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

}  // namespace

// A type info has no count of its own: a reference to it is a reference to the library, which
// therefore outlives every pointer handed out here.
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

// Returns a reference into the library's own data; m_index is not checked here and must be in
// range.
const TypeData& CTypeInfoImpl::Data() const { return m_pLib->m_data.types[m_index]; }

// Handles one pointer level. A pointer to a user-defined type becomes VT_PTR, whose lptdesc is a
// new TYPEDESC with VT_USERDEFINED and the href. That inner one must be freed with FreeTypeDesc.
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

// Frees what d points at, not d itself, which is embedded in a larger descriptor. A zeroed one is
// not VT_PTR, so there is nothing to free.
void CTypeInfoImpl::FreeTypeDesc(TYPEDESC* d) {
  if (d->vt == VT_PTR) {
    FreeTypeDesc(d->lptdesc);
    delete d->lptdesc;
  }
}

// The result is allocated for the caller, who must hand it back to ReleaseTypeAttr; the function
// and variable descriptors below pair up with their release methods in the same way.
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
  // Seven slots are the three of IUnknown plus the four of IDispatch: 56 bytes with 8-byte
  // pointers.
  a->cbSizeVft = d.kind == TKIND_DISPATCH ? static_cast<WORD>(7 * sizeof(void*)) : 0;
  a->cbAlignment = 4;
  a->cbSizeInstance = d.kind == TKIND_ENUM ? 4 : sizeof(void*);
  a->wTypeFlags = d.flags;
  a->wMajorVerNum = m_pLib->m_data.major;
  a->wMinorVerNum = m_pLib->m_data.minor;
  // Other kinds leave tdescAlias zeroed, so ReleaseTypeAttr can free it without asking for the
  // kind.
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
    // With no parameters the array stays null, which the release loop never touches and delete[]
    // accepts.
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
  // Each parameter may own a pointed-to type, so these go before the array that holds them.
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
  // Members of an enum are constants and carry their value as a VT_I4 variant; those of other
  // kinds are dispatch properties without one.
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
  // Only constants were given a variant. It holds a plain integer, so deleting it is enough, with
  // no VariantClear.
  if (v->varkind == VAR_CONST) delete v->lpvarValue;
  delete v;
}

// Searches variables before functions, so a variable wins if both share an id. The pointer refers
// to library data and must not be freed.
const Member* CTypeInfoImpl::FindMember(MEMBERID id) const {
  const TypeData& d = Data();
  for (const Member& m : d.vars)
    if (m.id == id) return &m;
  for (const Member& m : d.funcs)
    if (m.id == id) return &m;
  return nullptr;
}

// The member's own name comes first, then its parameters in order, until cMax is reached. A
// function with three parameters and cMax 2 yields two names, and pcNames reports 2, not the
// total. The caller owns the strings.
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

// The first name selects the member and the rest name its parameters, in any order. A parameter's
// id is its zero-based position, so the member's name followed by that of its second parameter
// gives the member's id and 1.
HRESULT CTypeInfoImpl::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) {
  if (!rgszNames || !pMemId || cNames == 0) return E_INVALIDARG;
  const TypeData& d = Data();
  const Member* found = nullptr;
  std::u16string first(rgszNames[0] ? rgszNames[0] : u"");
  for (const auto* list : {&d.vars, &d.funcs})
    for (const Member& m : *list)
      if (!found && EqualNoCase(m.name, first)) found = &m;
  // Filled before the lookup, so every name that isn't found is left as MEMBERID_NIL, even when
  // the member itself is unknown.
  for (UINT i = 0; i < cNames; ++i) pMemId[i] = MEMBERID_NIL;
  if (!found) return DISP_E_UNKNOWNNAME;
  pMemId[0] = found->id;
  HRESULT hr = S_OK;
  for (UINT i = 1; i < cNames; ++i) {
    std::u16string name(rgszNames[i] ? rgszNames[i] : u"");
    for (size_t k = 0; k < found->params.size(); ++k)
      if (EqualNoCase(found->params[k].name, name)) pMemId[i] = static_cast<MEMBERID>(k);
    // One unknown parameter makes the whole call fail, but the ids already found stay in place and
    // the loop goes on to the others.
    if (pMemId[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT CTypeInfoImpl::GetDocumentation(MEMBERID memid, BSTR* pName, BSTR* pDoc, DWORD* pCtx, BSTR* pFile) {
  const TypeData& d = Data();
  const std::string* name = &d.name;
  const std::u16string* doc = &d.helpString;
  DWORD ctx = d.helpContext;
  // MEMBERID_NIL asks about the type itself, whose values are the starting ones; another id must
  // name a member.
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
  // The help file belongs to the library, so it is the same for the type and its members.
  const std::u16string& file = m_pLib->m_data.helpFile;
  if (pFile) *pFile = file.empty() ? nullptr : Utf16ToBstr(file);
  return S_OK;
}

HRESULT CTypeInfoImpl::GetRefTypeInfo(HREFTYPE href, ITypeInfo** pp) {
  if (!pp) return E_INVALIDARG;
  *pp = nullptr;
  // The kStdRef bit says which library the reference counts in. With it set, the remaining bits
  // are an index into m_pStd, so kStdRef | 2 is type 2 there; a plain 2 is type 2 of this library.
  if (href & kStdRef) {
    CTypeLibImpl* s = m_pLib->m_pStd;
    if (!s) return TYPE_E_ELEMENTNOTFOUND;
    return s->GetTypeInfo(href & ~kStdRef, pp);
  }
  return m_pLib->GetTypeInfo(href, pp);
}

// Either output may be null. The library is returned with a reference the caller must release.
HRESULT CTypeInfoImpl::GetContainingTypeLib(ITypeLib** ppLib, UINT* pIndex) {
  if (ppLib) {
    *ppLib = m_pLib;
    m_pLib->AddRef();
  }
  if (pIndex) *pIndex = m_index;
  return S_OK;
}

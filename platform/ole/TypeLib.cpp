// Type libraries held in memory, read through ITypeLib; loading them from
// their description.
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

}  // namespace

// Turns description text into a library object and answers ITypeLib queries from it. Loading
// parses the text into LibraryData, moves that into a CTypeLibImpl, which makes one type info per
// type, and then resolves named types to numeric references; a caller gets the object only after
// that has succeeded. Names the library does not declare are looked up in the shared standard
// library, which is built on first use and stays outside reference counting.
CTypeLibImpl* CTypeLibImpl::Std() {
  // Parsed once and kept for the life of the process.
  static CTypeLibImpl* s_std = [] {
    LibraryData d;
    std::string err;
    Parse(kStdDescription, &d, &err);
    // The null second argument means there is no library to fall back on, so these names resolve
    // only among their own types.
    auto* lib = new CTypeLibImpl(std::move(d), nullptr);
    lib->Resolve(&err);
    return lib;
  }();
  return s_std;
}

CTypeLibImpl::CTypeLibImpl(LibraryData data, CTypeLibImpl* pStd) : m_data(std::move(data)), m_pStd(pStd) {
  // Each info stores its position, so an index must mean the same type in m_infos and in
  // m_data.types; reordering either later would break that.
  for (size_t i = 0; i < m_data.types.size(); ++i)
    m_infos.push_back(std::make_unique<CTypeInfoImpl>(this, static_cast<UINT>(i)));
}

bool CTypeLibImpl::ResolveType(TypeRef* t, std::string* err) const {
  if (t->vt != VT_USERDEFINED) return true;
  // Own types are searched first, so one that shares a standard type's name hides it; among
  // duplicates the first wins.
  for (size_t i = 0; i < m_data.types.size(); ++i)
    if (m_data.types[i].name == t->name) return t->href = static_cast<HREFTYPE>(i), true;
  if (m_pStd) {
    const LibraryData& s = m_pStd->m_data;
    // The extra bit keeps the two index ranges apart: own type 2 becomes 2, standard type 2
    // becomes 0x10002.
    for (size_t i = 0; i < s.types.size(); ++i)
      if (s.types[i].name == t->name) return t->href = kStdRef | static_cast<HREFTYPE>(i), true;
  }
  *err = "unknown type '" + t->name + "'";
  return false;
}

bool CTypeLibImpl::Resolve(std::string* err) {
  for (TypeData& ty : m_data.types) {
    // An alias left at its VT_EMPTY default passes at once, so other kinds of type need no test
    // here.
    if (!ResolveType(&ty.alias, err)) return false;
    for (Member& m : ty.vars)
      if (!ResolveType(&m.type, err)) return false;
    for (Member& m : ty.funcs) {
      if (!ResolveType(&m.type, err)) return false;
      for (Param& p : m.params)
        if (!ResolveType(&p.type, err)) return false;
    }
    for (ImplType& im : ty.impls) {
      // An ImplType is not a TypeRef, so a temporary one carries its name through the same lookup.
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
  // The new count is kept in a local because m_cRef is gone once the object has deleted itself.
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
  // A type without a GUID holds GUID_NULL, so that value is refused as a match instead of finding
  // the first such type.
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
  // With three types, -1 to 2 are accepted; past this test a negative index can only mean the
  // library.
  if (index < -1 || index >= static_cast<INT>(m_data.types.size())) return TYPE_E_ELEMENTNOTFOUND;
  const std::string& name = index < 0 ? m_data.name : m_data.types[static_cast<size_t>(index)].name;
  const std::u16string& doc = index < 0 ? m_data.helpString : m_data.types[static_cast<size_t>(index)].helpString;
  DWORD ctx = index < 0 ? m_data.helpContext : m_data.types[static_cast<size_t>(index)].helpContext;
  if (pName) *pName = Bstr8(name);
  if (pDoc) *pDoc = Utf16ToBstr(doc);
  if (pCtx) *pCtx = ctx;
  // The help file is kept per library, so each of its types reports the same one.
  if (pFile) *pFile = m_data.helpFile.empty() ? nullptr : Utf16ToBstr(m_data.helpFile);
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
    // The count is still zero here, so the object is deleted directly and not through Release.
    delete lib;
    if (pstrError) *pstrError = err.c_str();
    return TYPE_E_INVDATAREAD;
  }
  lib->AddRef();
  *pptlib = lib;
  return S_OK;
}

// The in-memory library behind ITypeLib and its type descriptions. Type
// infos live as long as their library: their references count on it.
// Not installed: the platform's own.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "base/CodePage.h"
#include "ole/TypeLibData.h"

// An automation string of a description's UTF-8 text.
inline BSTR Bstr8(const std::string& s) { return Utf16ToBstr(Utf8ToUtf16(s)); }

// Declares a library and its type infos, which live and die together. The library holds the parsed
// data and owns one info per type; an info keeps only a plain pointer back to the library and its
// index there. A library is constructed, then resolved, then given its first reference and handed
// out. This forward declaration lets the info class, which comes first, hold that pointer.
class CTypeLibImpl;

class CTypeInfoImpl final : public ITypeInfo {
 public:
  CTypeInfoImpl(CTypeLibImpl* pLib, UINT index) : m_pLib(pLib), m_index(index) {}

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(GetTypeAttr)(TYPEATTR** ppTypeAttr) override;
  STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** ppFuncDesc) override;
  STDMETHOD(GetVarDesc)(UINT index, VARDESC** ppVarDesc) override;
  STDMETHOD(GetNames)(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override;
  STDMETHOD(GetRefTypeOfImplType)(UINT index, HREFTYPE* pRefType) override;
  STDMETHOD(GetImplTypeFlags)(UINT index, INT* pImplTypeFlags) override;
  STDMETHOD(GetIDsOfNames)(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override;
  STDMETHOD(GetDocumentation)(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                              BSTR* pBstrHelpFile) override;
  STDMETHOD(GetRefTypeInfo)(HREFTYPE hRefType, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetContainingTypeLib)(ITypeLib** ppTLib, UINT* pIndex) override;
  STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* pTypeAttr) override;
  STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* pFuncDesc) override;
  STDMETHOD_(void, ReleaseVarDesc)(VARDESC* pVarDesc) override;

  // Public so that the library's unique_ptr can destroy the info; the destructor of ITypeInfo is
  // protected.
  ~CTypeInfoImpl() = default;

 private:
  const typelib::TypeData& Data() const;
  const typelib::Member* FindMember(MEMBERID id) const;
  static void FillTypeDesc(const typelib::TypeRef& t, TYPEDESC* d);
  static void FreeTypeDesc(TYPEDESC* d);

  // Not a counted reference: the library owns this object, so a counted one would form a cycle and
  // neither would be freed.
  CTypeLibImpl* m_pLib;
  UINT m_index;
};

class CTypeLibImpl final : public ITypeLib {
 public:
  CTypeLibImpl(typelib::LibraryData data, CTypeLibImpl* pStd);
  // The standard library (OLE_COLOR, OLE_HANDLE, IFontDisp ...).
  static CTypeLibImpl* Std();
  // Must succeed before the library is handed out, since it fills in the hrefs; on false, err
  // names the unknown type.
  bool Resolve(std::string* err);
  const typelib::LibraryData& Data() const { return m_data; }

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD_(UINT, GetTypeInfoCount)() override;
  STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* pTKind) override;
  STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** ppTinfo) override;
  STDMETHOD(GetLibAttr)(TLIBATTR** ppTLibAttr) override;
  STDMETHOD(GetDocumentation)(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                              BSTR* pBstrHelpFile) override;
  STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR* pTLibAttr) override;

  ~CTypeLibImpl() = default;

 private:
  friend class CTypeInfoImpl;
  bool ResolveType(typelib::TypeRef* t, std::string* err) const;

  // Starts at zero, so whoever creates a library takes the first reference before passing it on.
  std::atomic<ULONG> m_cRef{0};
  typelib::LibraryData m_data;
  // Null in the standard library itself; elsewhere an uncounted pointer, which is enough because
  // that library is not deleted by Release.
  CTypeLibImpl* m_pStd;
  // The infos die with the library, so an ITypeInfo pointer is valid only while some reference
  // still holds the library.
  std::vector<std::unique_ptr<CTypeInfoImpl>> m_infos;
};

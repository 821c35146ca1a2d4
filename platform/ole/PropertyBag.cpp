/*
 * Keeps named values and nested blocks in one ordered list that reads and writes share. Every
 * store goes through Slot, which finds or appends an entry and empties it, so the caller then owns
 * filling it. An object is never kept as a pointer: Write has it save itself into a new nested
 * bag, and Read loads that bag into an object the caller supplies.
 */
#include "ole/PropertyBag.h"

namespace {

// Folds only a to z, so "Font" matches "FONT" but accented letters must match exactly.
bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char16_t>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

CPropertyBag* CPropertyBag::Create() { return new CPropertyBag; }

CPropertyBag::~CPropertyBag() { Clear(); }

void CPropertyBag::Clear() {
  for (Entry& e : m_entries) {
    VariantClear(&e.value);
    SafeRelease(e.pBlock);
  }
  m_entries.clear();
}

HRESULT CPropertyBag::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IPropertyBag) {
    *ppv = static_cast<IPropertyBag*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG CPropertyBag::AddRef() { return ++m_cRef; }

ULONG CPropertyBag::Release() {
  ULONG n = --m_cRef;
  if (n == 0) delete this;
  return n;
}

const CPropertyBag::Entry* CPropertyBag::Find(const std::u16string& name) const {
  for (const Entry& e : m_entries)
    if (SameName(e.name, name)) return &e;
  return nullptr;
}

// A replaced entry keeps its place in the order, and its old value and block are released first.
// The reference lasts only until the list next grows or is cleared.
CPropertyBag::Entry& CPropertyBag::Slot(const std::u16string& name) {
  for (Entry& e : m_entries)
    if (SameName(e.name, name)) {
      VariantClear(&e.value);
      SafeRelease(e.pBlock);
      return e;
    }
  Entry e;
  e.name = name;
  VariantInit(&e.value);
  e.pBlock = nullptr;
  e.clsidBlock = CLSID_NULL;
  m_entries.push_back(e);
  return m_entries.back();
}

HRESULT CPropertyBag::SetValue(const std::u16string& name, const VARIANT& value) {
  VARIANT copy;
  VariantInit(&copy);
  // Copied before Slot runs, so a failed copy leaves the old entry intact, and value may even
  // belong to the entry being replaced.
  HRESULT hr = VariantCopyInd(&copy, &value);
  if (FAILED(hr)) return hr;
  Entry& e = Slot(name);
  e.value = copy;
  return S_OK;
}

void CPropertyBag::SetBlock(const std::u16string& name, CPropertyBag* pBlock, REFCLSID clsid) {
  Entry& e = Slot(name);
  e.pBlock = pBlock;
  if (pBlock) pBlock->AddRef();
  e.clsidBlock = clsid;
}

HRESULT CPropertyBag::Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog*) {
  if (!pszPropName || !pVar) return E_POINTER;
  const Entry* e = Find(pszPropName);
  if (!e) return E_INVALIDARG;
  if (e->pBlock) {
    // A block can't create its object: pVar must arrive holding a live one, which then loads
    // itself from the block.
    if ((pVar->vt != VT_UNKNOWN && pVar->vt != VT_DISPATCH) || !pVar->punkVal) return DISP_E_TYPEMISMATCH;
    IPersistPropertyBag* pPersist = nullptr;
    if (FAILED(pVar->punkVal->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pPersist))))
      return DISP_E_TYPEMISMATCH;
    HRESULT hr = pPersist->Load(e->pBlock, nullptr);
    pPersist->Release();
    return hr;
  }
  if (pVar->vt == VT_UNKNOWN || pVar->vt == VT_DISPATCH) {
    if (pVar->punkVal) return DISP_E_TYPEMISMATCH;
  }
  // The incoming vt is the request: VT_EMPTY takes the value as stored, another type asks for a
  // conversion.
  VARTYPE want = pVar->vt;
  if (want == VT_EMPTY) return VariantCopy(pVar, &e->value);
  VARIANT out;
  VariantInit(&out);
  // Converts into a temporary, so on failure the caller's variant is unchanged.
  HRESULT hr = VariantChangeType(&out, &e->value, 0, want);
  if (FAILED(hr)) return hr;
  VariantClear(pVar);
  *pVar = out;
  return S_OK;
}

HRESULT CPropertyBag::Write(LPCOLESTR pszPropName, VARIANT* pVar) {
  if (!pszPropName || !pVar) return E_POINTER;
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = VariantCopyInd(&v, pVar);
  if (FAILED(hr)) return hr;
  if ((v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH) && v.punkVal) {
    IPersistPropertyBag* pPersist = nullptr;
    hr = v.punkVal->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pPersist));
    // pPersist holds its own reference by now, so the copied variant can go.
    VariantClear(&v);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    CLSID clsid = CLSID_NULL;
    pPersist->GetClassID(&clsid);
    CPropertyBag* pBlock = Create();
    hr = pPersist->Save(pBlock, TRUE, TRUE);
    pPersist->Release();
    // SetBlock adds the entry's reference and the Release below drops the local one. After a
    // failed save that Release frees the new block, and an earlier entry of this name survives.
    if (SUCCEEDED(hr)) SetBlock(pszPropName, pBlock, clsid);
    pBlock->Release();
    return hr;
  }
  if (v.vt & VT_ARRAY || v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH) {
    VariantClear(&v);
    return DISP_E_TYPEMISMATCH;
  }
  Entry& e = Slot(pszPropName);
  // Ownership of the copy passes to the entry, so v must not be cleared here.
  e.value = v;
  return S_OK;
}

/*
 * Creates, measures, locks, copies and destroys arrays made of two allocations: a descriptor with
 * a hidden type prefix, and a zeroed data area. The element type chosen at creation sets the
 * element size and the feature flags, and those flags later decide how elements are freed or
 * copied. Bounds are stored in reverse of the caller's order, so each accessor turns a dimension
 * number into an index from the end. The lock count ties access to lifetime: an array can't be
 * destroyed until each lock has been undone.
 */
#include "ole/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "ole/Dispatch.h"

namespace {

// The element type lives in front of the descriptor, where the original keeps it.
constexpr size_t kPrefix = 16;

// Zero marks a type that can't be an element; SafeArrayCreate refuses it, which also keeps its
// later division by cbElements valid.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_VARIANT;
    default:
      return 0;
  }
}

// Reads memory in front of psa, so it works only on descriptors that came from AllocDescriptor.
VARTYPE& VartypeOf(SAFEARRAY* psa) { return *reinterpret_cast<VARTYPE*>(reinterpret_cast<BYTE*>(psa) - kPrefix); }

// Number of elements, or false when the product does not fit.
bool CountElements(const SAFEARRAY* psa, size_t* pCount) {
  size_t n = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    size_t c = psa->rgsabound[i].cElements;
    // Divides rather than multiplies, so the test itself can't overflow. A dimension of 0 skips
    // the division and makes the count 0.
    if (c != 0 && n > std::numeric_limits<size_t>::max() / c) return false;
    n *= c;
  }
  *pCount = n;
  return true;
}

// Releases what the elements own but not the data area. Plain numeric types have none of these
// flags and need no work.
void ClearElements(SAFEARRAY* psa) {
  size_t n;
  if (!psa->pvData || !CountElements(psa, &n)) return;
  if (psa->fFeatures & FADF_BSTR) {
    auto* p = static_cast<BSTR*>(psa->pvData);
    for (size_t i = 0; i < n; ++i) SysFreeString(p[i]), p[i] = nullptr;
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* p = static_cast<IUnknown**>(psa->pvData);
    for (size_t i = 0; i < n; ++i) SafeRelease(p[i]);
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* p = static_cast<VARIANT*>(psa->pvData);
    for (size_t i = 0; i < n; ++i) VariantClear(&p[i]);
  }
}

SAFEARRAY* AllocDescriptor(VARTYPE vt, UINT cDims) {
  // SAFEARRAY already contains one bound, so three dimensions add room for two more. cDims must be
  // at least 1, or the subtraction wraps.
  size_t size = kPrefix + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<BYTE*>(std::calloc(1, size));
  if (!block) return nullptr;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
  VartypeOf(psa) = vt;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | FeaturesOf(vt));
  psa->cbElements = ElementSize(vt);
  return psa;
}

// Steps back to the address calloc returned. The data area must be freed separately.
void FreeDescriptor(SAFEARRAY* psa) { std::free(reinterpret_cast<BYTE*>(psa) - kPrefix); }

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (cDims == 0 || cDims > 0xFFFF || !rgsabound || ElementSize(vt) == 0) return nullptr;
  SAFEARRAY* psa = AllocDescriptor(vt, cDims);
  if (!psa) return nullptr;
  // Reverses the bounds: with two dimensions, the caller's first (leftmost) lands in slot 1 and
  // the second in slot 0.
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[cDims - 1 - i] = rgsabound[i];
  size_t n;
  if (!CountElements(psa, &n) || n > std::numeric_limits<size_t>::max() / psa->cbElements) {
    FreeDescriptor(psa);
    return nullptr;
  }
  size_t bytes = n * psa->cbElements;
  // Asks for at least one byte, so a null result means failure even for an empty array. Zeroed
  // memory gives null strings and pointers and VT_EMPTY variants, which ClearElements can handle
  // even if never filled.
  psa->pvData = std::calloc(bytes ? bytes : 1, 1);
  if (!psa->pvData) {
    FreeDescriptor(psa);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND b = {cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  // The order matters: the elements are reached through pvData, and both are described by the
  // descriptor, which therefore goes last.
  ClearElements(psa);
  std::free(psa->pvData);
  FreeDescriptor(psa);
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = VartypeOf(psa);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(static_cast<LONGLONG>(b.lLbound) + static_cast<LONGLONG>(b.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

// Takes a lock on success, so each call needs a matching SafeArrayUnaccessData before
// SafeArrayDestroy will work.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

// Gives the copy its own descriptor and data, with a lock count of zero even when the source is
// locked. A null source succeeds with a null result.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  VARTYPE vt = VartypeOf(psa);
  SAFEARRAY* out = AllocDescriptor(vt, psa->cDims);
  if (!out) return E_OUTOFMEMORY;
  // Both sides use the stored order, so the bounds are not reversed again.
  for (USHORT i = 0; i < psa->cDims; ++i) out->rgsabound[i] = psa->rgsabound[i];
  out->cbElements = psa->cbElements;
  size_t n = 0;
  CountElements(psa, &n);
  size_t bytes = n * psa->cbElements;
  out->pvData = std::calloc(bytes ? bytes : 1, 1);
  if (!out->pvData) {
    FreeDescriptor(out);
    return E_OUTOFMEMORY;
  }
  // Elements that own something can't be copied as raw bytes, or both arrays would free the same
  // thing. Strings are duplicated by byte length, which keeps embedded nulls and odd lengths;
  // objects are shared with one more reference.
  if (psa->fFeatures & FADF_BSTR) {
    auto* s = static_cast<BSTR*>(psa->pvData);
    auto* d = static_cast<BSTR*>(out->pvData);
    for (size_t i = 0; i < n; ++i)
      if (s[i]) d[i] = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s[i]), SysStringByteLen(s[i]));
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* s = static_cast<IUnknown**>(psa->pvData);
    auto* d = static_cast<IUnknown**>(out->pvData);
    for (size_t i = 0; i < n; ++i)
      if ((d[i] = s[i]) != nullptr) d[i]->AddRef();
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* s = static_cast<VARIANT*>(psa->pvData);
    auto* d = static_cast<VARIANT*>(out->pvData);
    for (size_t i = 0; i < n; ++i) VariantCopy(&d[i], &s[i]);
  } else if (bytes) {
    std::memcpy(out->pvData, psa->pvData, bytes);
  }
  *ppsaOut = out;
  return S_OK;
}

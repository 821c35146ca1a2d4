/*
 * Builds, copies, transfers and converts VARIANT values that clear themselves. Constructors call
 * VariantInit before anything else, because VariantCopy and the destructor clear what they find
 * and would otherwise act on garbage.
 */
#include "ole/OleVariant.h"

COleVariant::COleVariant(const VARIANT& varSrc) {
  VariantInit(this);
  VariantCopy(this, &varSrc);
}

// Any vtSrc other than VT_BOOL and VT_ERROR ends up as VT_I4.
COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    // VARIANT_TRUE is -1, so an lSrc of 5 is stored as -1, not 5.
    boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (vtSrc == VT_ERROR) {
    vt = VT_ERROR;
    scode = lSrc;
  } else {
    vt = VT_I4;
    lVal = lSrc;
  }
}

COleVariant::COleVariant(SHORT nSrc, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I2;
    iVal = nSrc;
  }
}

COleVariant::COleVariant(double dblSrc) {
  VariantInit(this);
  vt = VT_R8;
  dblVal = dblSrc;
}

COleVariant::COleVariant(LPCSTR lpszSrc) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = AnsiToBstr(lpszSrc ? lpszSrc : "");
}

COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
  if (&varSrc != this) VariantCopy(this, &varSrc);
  return *this;
}

void COleVariant::Attach(VARIANT& varSrc) {
  // Attaching to itself would clear the value before taking it.
  if (&varSrc == this) return;
  VariantClear(this);
  // The bits are copied without duplicating a string or adding a reference; emptying the source
  // then leaves one owner.
  static_cast<VARIANT&>(*this) = varSrc;
  VariantInit(&varSrc);
}

VARIANT COleVariant::Detach() {
  VARIANT v = *this;
  VariantInit(this);
  return v;
}

HRESULT COleVariant::ChangeType(VARTYPE vartype, const VARIANT* pSrc) {
  COleVariant out;
  // Converting into a temporary keeps this value intact on failure. On success the move swaps the
  // two, and the old value is cleared with out.
  HRESULT hr = VariantChangeType(&out, pSrc ? pSrc : this, 0, vartype);
  if (SUCCEEDED(hr)) *this = std::move(out);
  return hr;
}

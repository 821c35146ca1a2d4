// COleVariant: a VARIANT that owns its value; the value is cleared when the
// object goes, so no exit path needs a VariantClear of its own.
#pragma once
#include <utility>

#include "ole/Variant.h"

class COleVariant : public VARIANT {
 public:
  COleVariant() { VariantInit(this); }
  COleVariant(const VARIANT& varSrc);  // a copy of the value
  COleVariant(const COleVariant& varSrc) : COleVariant(static_cast<const VARIANT&>(varSrc)) {}
  COleVariant(COleVariant&& varSrc) noexcept : VARIANT(varSrc) { VariantInit(&varSrc); }
  // VT_I4 by default; VT_ERROR or VT_BOOL (any value other than 0 is true) when asked.
  COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);
  COleVariant(SHORT nSrc, VARTYPE vtSrc = VT_I2);
  COleVariant(double dblSrc);
  // A VT_BSTR of code page 932 text; a null text is an empty string.
  COleVariant(LPCSTR lpszSrc);
  ~COleVariant() { VariantClear(this); }

  COleVariant& operator=(const VARIANT& varSrc);
  COleVariant& operator=(const COleVariant& varSrc) { return *this = static_cast<const VARIANT&>(varSrc); }
  COleVariant& operator=(COleVariant&& varSrc) noexcept {
    std::swap(static_cast<VARIANT&>(*this), static_cast<VARIANT&>(varSrc));
    return *this;
  }

  void Clear() { VariantClear(this); }
  // Takes varSrc's value, which is left empty; the old value is cleared.
  void Attach(VARIANT& varSrc);
  // Gives up the value, leaving this empty.
  VARIANT Detach();
  // This value (or pSrc's) as type vartype; this is left unchanged on failure.
  HRESULT ChangeType(VARTYPE vartype, const VARIANT* pSrc = nullptr);

  operator LPVARIANT() { return this; }
  operator const VARIANT*() const { return this; }
};

// CBrush: a brush object of the class library.
#pragma once
#include "ui/GdiObject.h"

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // A constructor returns nothing; where success matters, use CreateSolidBrush, which passes on
  // the result of Attach.
  explicit CBrush(COLORREF crColor) { Attach(reinterpret_cast<HGDIOBJ>(::CreateSolidBrush(crColor))); }
  // Lends the handle; the object keeps it.
  operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
  BOOL CreateSolidBrush(COLORREF crColor) { return Attach(reinterpret_cast<HGDIOBJ>(::CreateSolidBrush(crColor))); }
  static CBrush* FromHandle(HBRUSH hBrush);
};

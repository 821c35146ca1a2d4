// CPen: a pen object of the class library.
#pragma once
#include "ui/GdiObject.h"

// Wraps a GDI pen: the constructor and CreatePen both pass the handle from ::CreatePen to Attach,
// and the HPEN conversion casts m_hObject back.
class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { Attach(reinterpret_cast<HGDIOBJ>(::CreatePen(nPenStyle, nWidth, crColor))); }
  operator HPEN() const { return reinterpret_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(reinterpret_cast<HGDIOBJ>(::CreatePen(nPenStyle, nWidth, crColor))); }
  static CPen* FromHandle(HPEN hPen);
};

// CDC and the device contexts of a window, with the temporary map of DC handles.
#include "ui/DC.h"

#include <map>
#include <memory>

#include "ui/Wnd.h"

namespace {
// Wraps raw DC handles in CDC objects and passes selection, measuring, filling and pen moves on to
// the handle functions. FromHandle gives a handle its temporary wrapper out of this map, the same
// object each time until AfxOnDCDeleted drops it. CClientDC and CPaintDC tie a window's DC to a
// scope: the constructor obtains and attaches it, the destructor detaches it and hands it back.
std::map<HDC, std::unique_ptr<CDC>>& DCTemps() {
  static std::map<HDC, std::unique_ptr<CDC>> s;
  return s;
}
}  // namespace

// Called as a DC is deleted: a pointer obtained from FromHandle is dead after this, and a new DC
// at the same address gets a fresh wrapper.
void AfxOnDCDeleted(HDC hDC) { DCTemps().erase(hDC); }

CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  auto& p = DCTemps()[h];
  if (!p) {
    p = std::make_unique<CDC>();
    p->m_hDC = p->m_hAttribDC = h;
  }
  return p.get();
}

// An object holds one handle at a time; a second Attach is refused until Detach has emptied it.
BOOL CDC::Attach(HDC h) {
  if (!h || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = h;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

CFont* CDC::SelectObject(CFont* f) {
  HGDIOBJ old = ::SelectObject(m_hDC, f ? f->m_hObject : nullptr);
  return CFont::FromHandle(reinterpret_cast<HFONT>(old));
}

CPen* CDC::SelectObject(CPen* p) {
  HGDIOBJ old = ::SelectObject(m_hDC, p ? p->m_hObject : nullptr);
  return CPen::FromHandle(reinterpret_cast<HPEN>(old));
}

CBrush* CDC::SelectObject(CBrush* b) {
  HGDIOBJ old = ::SelectObject(m_hDC, b ? b->m_hObject : nullptr);
  return CBrush::FromHandle(reinterpret_cast<HBRUSH>(old));
}

CGdiObject* CDC::SelectStockObject(int i) {
  HGDIOBJ old = ::SelectObject(m_hDC, ::GetStockObject(i));
  // The wrapper's class follows the object that was replaced, which is of the same kind as the
  // stock object selected.
  switch (::GetObjectType(old)) {
    case OBJ_FONT: return CFont::FromHandle(reinterpret_cast<HFONT>(old));
    case OBJ_PEN: return CPen::FromHandle(reinterpret_cast<HPEN>(old));
    case OBJ_BRUSH: return CBrush::FromHandle(reinterpret_cast<HBRUSH>(old));
  }
  return nullptr;
}

CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }

CSize CDC::GetTextExtent(LPCSTR s, int n) const {
  SIZE sz{0, 0};
  ::GetTextExtentPoint32A(m_hDC, s, n, &sz);
  return CSize(sz);
}

void CDC::FillSolidRect(LPCRECT r, COLORREF clr) {
  ::SetBkColor(m_hDC, clr);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Takes a size, not a corner: x 10 and cx 5 give the right edge 15.
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

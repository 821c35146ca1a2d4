// CGdiObject and the temporary objects FromHandle gives for GDI handles.
#include "ui/GdiObject.h"

#include <map>
#include <memory>

namespace {
// Each pair of wrapper and handle type has its own map, made on first use.
template <class T, class H>
std::map<H, std::unique_ptr<T>>& Temps() {
  static std::map<H, std::unique_ptr<T>> s;
  return s;
}

// The same handle gives the same wrapper until the handle is deleted. The map owns it, so callers
// must not delete it.
template <class T, class H>
T* TempFor(H h) {
  if (!h) return nullptr;
  auto& m = Temps<T, H>();
  auto& p = m[h];
  if (!p) {
    p = std::make_unique<T>();
    p->m_hObject = reinterpret_cast<HGDIOBJ>(h);
  }
  return p.get();
}

template <class T, class H>
void DropTemp(HGDIOBJ h) {
  auto& m = Temps<T, H>();
  auto it = m.find(reinterpret_cast<H>(h));
  if (it != m.end()) {
    it->second->m_hObject = nullptr;  // the handle is gone; the wrapper must not delete it again
    m.erase(it);
  }
}
}  // namespace

// The kind of the handle is not passed in, so all three maps are tried.
void AfxOnGdiObjectDeleted(HGDIOBJ h) {
  DropTemp<CFont, HFONT>(h);
  DropTemp<CPen, HPEN>(h);
  DropTemp<CBrush, HBRUSH>(h);
}

// Refuses a second handle, which would otherwise replace the first and lose it.
BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (!h || m_hObject) return FALSE;
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Works on a local copy because, for a temporary wrapper, the global call destroys this object
  // through DropTemp. No member may be touched after it.
  HGDIOBJ h = Detach();
  return ::DeleteObject(h);
}

CFont* CFont::FromHandle(HFONT h) { return TempFor<CFont, HFONT>(h); }
CPen* CPen::FromHandle(HPEN h) { return TempFor<CPen, HPEN>(h); }
CBrush* CBrush::FromHandle(HBRUSH h) { return TempFor<CBrush, HBRUSH>(h); }

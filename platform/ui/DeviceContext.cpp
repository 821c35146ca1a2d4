// Device contexts: a window's (its own for a CS_OWNDC class, kept for the
// window's life so that what is selected into it stays between GetDC calls),
// the screen's and memory ones, with what is selected into them.
#include <atomic>
#include <set>

#include "ui/Gdi_p.h"

namespace ui {
namespace {

// Creates, finds and deletes device contexts and keeps their selected objects, colours and saved
// states. An HDC is the address of a DC object, and this set, guarded by the lock, tells which
// addresses are live. The handle functions go through DCOf first, so a null or unknown handle ends
// in a failure value instead of being dereferenced. GetDC and CreateCompatibleDC add contexts;
// ReleaseDC and DeleteDC remove them.
std::mutex g_dcLock;
std::set<DC*> g_dcs;
// The DC asked for last: a row of drawing calls asks for the same one each
// time, and finds it without the lock. Cleared before a DC goes.
std::atomic<DC*> g_lastDC{nullptr};

// Starts with stock objects selected, so the first SelectObject already has a previous object to
// return. The caller owns the result.
DC* NewDC(HWND h) {
  auto* d = new DC;
  d->hwnd = h;
  d->s.font = reinterpret_cast<HFONT>(StockObj(SYSTEM_FONT));
  d->s.pen = reinterpret_cast<HPEN>(StockObj(BLACK_PEN));
  d->s.brush = reinterpret_cast<HBRUSH>(StockObj(WHITE_BRUSH));
  std::lock_guard<std::mutex> lock(g_dcLock);
  g_dcs.insert(d);
  return d;
}

void DeleteDCObj(DC* d) {
  // The wrapper goes while the address still belongs to this DC; after the delete a new DC could
  // get the same address.
  AfxOnDCDeleted(reinterpret_cast<HDC>(d));
  {
    std::lock_guard<std::mutex> lock(g_dcLock);
    DC* last = d;
    // Clears the shortcut only if it names this DC. Doing so under the same lock as the erase
    // keeps DCOf from storing the pointer again in between.
    g_lastDC.compare_exchange_strong(last, nullptr);
    g_dcs.erase(d);
  }
  delete d;
}

}  // namespace

DC* DCOf(HDC h) {
  auto* d = reinterpret_cast<DC*>(h);
  if (!d) return nullptr;
  // Compares addresses only; d is not dereferenced until it is known to be live.
  if (g_lastDC.load(std::memory_order_acquire) == d) return d;
  std::lock_guard<std::mutex> lock(g_dcLock);
  if (!g_dcs.count(d)) return nullptr;
  g_lastDC.store(d, std::memory_order_release);
  return d;
}

}  // namespace ui

using namespace ui;

HDC GetDC(HWND hWnd) {
  // Without a window each call makes a new DC, which ReleaseDC must delete.
  if (!hWnd) return reinterpret_cast<HDC>(NewDC(nullptr));
  Window* w = FromHandle(hWnd);
  if (!w) return nullptr;
  if (w->cls->style & CS_OWNDC) {
    if (!w->ownDC) {
      DC* d = NewDC(hWnd);
      d->own = true;
      w->ownDC = reinterpret_cast<HDC>(d);
    }
    return w->ownDC;
  }
  return reinterpret_cast<HDC>(NewDC(hWnd));
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  DC* d = DCOf(hDC);
  if (!d) return 0;
  if (d->own && hWnd && FromHandle(hWnd)) return 1;  // an own DC stays with its window
  DeleteDCObj(d);
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  DC* d = NewDC(nullptr);
  d->memory = true;
  return reinterpret_cast<HDC>(d);
}

BOOL DeleteDC(HDC h) {
  DC* d = DCOf(h);
  // A window's own DC cannot be deleted this way.
  if (!d || d->own) return FALSE;
  DeleteDCObj(d);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DC* d = DCOf(hdc);
  GdiObj* o = Obj(h, 0);
  if (!d || !o) return nullptr;
  HGDIOBJ old = nullptr;
  // The object's type picks the slot to replace. Other types change nothing and return null. The
  // DC keeps the handle without owning the object.
  switch (o->type) {
    case OBJ_FONT: old = reinterpret_cast<HGDIOBJ>(d->s.font); d->s.font = reinterpret_cast<HFONT>(h); break;
    case OBJ_PEN: old = reinterpret_cast<HGDIOBJ>(d->s.pen); d->s.pen = reinterpret_cast<HPEN>(h); break;
    case OBJ_BRUSH: old = reinterpret_cast<HGDIOBJ>(d->s.brush); d->s.brush = reinterpret_cast<HBRUSH>(h); break;
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DC* d = DCOf(hdc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_FONT: return reinterpret_cast<HGDIOBJ>(d->s.font);
    case OBJ_PEN: return reinterpret_cast<HGDIOBJ>(d->s.pen);
    case OBJ_BRUSH: return reinterpret_cast<HGDIOBJ>(d->s.brush);
  }
  return nullptr;
}

COLORREF SetBkColor(HDC hdc, COLORREF c) {
  DC* d = DCOf(hdc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->s.bk;
  // Dropping the top byte keeps a stored colour from ever equalling CLR_INVALID.
  d->s.bk = c & 0x00FFFFFF;
  return old;
}
COLORREF GetBkColor(HDC hdc) {
  DC* d = DCOf(hdc);
  return d ? d->s.bk : CLR_INVALID;
}
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  DC* d = DCOf(hdc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->s.text;
  d->s.text = c & 0x00FFFFFF;
  return old;
}
COLORREF GetTextColor(HDC hdc) {
  DC* d = DCOf(hdc);
  return d ? d->s.text : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  DC* d = DCOf(hdc);
  if (!d || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = d->s.bkMode;
  d->s.bkMode = mode;
  return old;
}
int GetBkMode(HDC hdc) {
  DC* d = DCOf(hdc);
  return d ? d->s.bkMode : 0;
}

int SaveDC(HDC hdc) {
  DC* d = DCOf(hdc);
  if (!d) return 0;
  d->saved.push_back(d->s);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC hdc, int n) {
  DC* d = DCOf(hdc);
  if (!d || d->saved.empty()) return FALSE;
  // Negative n counts back from the newest save, positive n is the level SaveDC returned. With
  // three saved, -1 gives 3 + 1 - 1 = level 3 and 1 gives level 1. -4 gives 0, and -5 wraps to a
  // huge value; the range check refuses both.
  size_t level = n < 0 ? d->saved.size() + 1 - static_cast<size_t>(-n) : static_cast<size_t>(n);
  if (level < 1 || level > d->saved.size()) return FALSE;
  d->s = d->saved[level - 1];
  // Drops the restored level and all newer ones, so each saved state can be restored once.
  d->saved.resize(level - 1);
  return TRUE;
}

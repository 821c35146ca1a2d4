// Pens, brushes and fonts; the font substitution table.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>

#include "base/CodePage.h"
#include "base/Registry.h"
#include "ui/FontTable.h"
#include "ui/Gdi_p.h"

namespace ui {
namespace {

// Every pen, brush and font made here is a heap GdiObj whose address doubles as its handle.
// Creation registers the address, Obj turns a handle back into an object only while it is
// registered, and DeleteObject takes it out again. Fonts store just their LOGFONTA at first;
// Realize later resolves the face to an installed family and works out the cell metrics. This
// mutex guards the registry, not the objects' fields.
std::mutex g_objLock;
// Obj compares a handle with these addresses before reading through it, so a handle already
// deleted gives null instead of a read of freed memory.
std::set<GdiObj*> g_objs;

// Serials start at 1, because the counter is incremented before use. The glyph tiles rely on that:
// they key fonts by serial and refuse a font whose serial is 0. An address can come back after a
// delete, a serial does not.
GdiObj* NewObj(int type) {
  static std::atomic<uint64_t> s_serial{0};
  auto* o = new GdiObj;
  o->type = type;
  o->serial = ++s_serial;
  std::lock_guard<std::mutex> lock(g_objLock);
  g_objs.insert(o);
  return o;
}

// Builds a stock object on first request and keeps it in its slot, so later calls return the same
// handle. An index outside 0 to 17, or one with no case, gives null and leaves the slot empty.
GdiObj* Stock(int i) {
  static GdiObj* s_stock[18] = {};
  if (i < 0 || i > 17) return nullptr;
  if (!s_stock[i]) {
    GdiObj* o = nullptr;
    switch (i) {
      case WHITE_BRUSH: o = NewObj(OBJ_BRUSH); o->color = RGB(255, 255, 255); break;
      case LTGRAY_BRUSH: o = NewObj(OBJ_BRUSH); o->color = RGB(192, 192, 192); break;
      case GRAY_BRUSH: o = NewObj(OBJ_BRUSH); o->color = RGB(128, 128, 128); break;
      case DKGRAY_BRUSH: o = NewObj(OBJ_BRUSH); o->color = RGB(64, 64, 64); break;
      case BLACK_BRUSH: o = NewObj(OBJ_BRUSH); o->color = RGB(0, 0, 0); break;
      case NULL_BRUSH: o = NewObj(OBJ_BRUSH); o->brushStyle = BS_NULL; break;
      case WHITE_PEN: o = NewObj(OBJ_PEN); o->color = RGB(255, 255, 255); break;
      case BLACK_PEN: o = NewObj(OBJ_PEN); o->color = RGB(0, 0, 0); break;
      case NULL_PEN: o = NewObj(OBJ_PEN); o->penStyle = PS_NULL; break;
      case OEM_FIXED_FONT:
      case ANSI_FIXED_FONT:
      case SYSTEM_FIXED_FONT:
        o = NewObj(OBJ_FONT);
        // Realize drops the sign, so this is a 12 pixel cell; with FIXED_PITCH its half-width
        // pitch is (12 + 1) / 2 = 6.
        o->lf.lfHeight = -12;
        o->lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::strcpy(o->lf.lfFaceName, kFixedStockFace);
        break;
      case ANSI_VAR_FONT:
      case SYSTEM_FONT:
      case DEVICE_DEFAULT_FONT:
      case DEFAULT_GUI_FONT:
        o = NewObj(OBJ_FONT);
        o->lf.lfHeight = -12;
        o->lf.lfCharSet = SHIFTJIS_CHARSET;
        std::strcpy(o->lf.lfFaceName, kStockFace);
        break;
      default: return nullptr;
    }
    // DeleteObject leaves flagged objects alone, which keeps the pointer in s_stock valid.
    o->stock = true;
    s_stock[i] = o;
  }
  return s_stock[i];
}

}  // namespace

GdiObj* Obj(HANDLE h, int type) {
  auto* o = static_cast<GdiObj*>(h);
  if (!o) return nullptr;
  std::lock_guard<std::mutex> lock(g_objLock);
  if (!g_objs.count(o)) return nullptr;
  return (type == 0 || o->type == type) ? o : nullptr;
}

GdiObj* StockObj(int i) { return Stock(i); }

// The registry's substitution table: a value per face name, its data the
// family to draw with.
static std::string RegistrySubstitute(const char* face) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes", 0,
                   KEY_READ, &key) != ERROR_SUCCESS)
    return std::string();
  char buf[256];
  // One byte is held back so that the terminator still fits when the data fills the buffer;
  // registry strings need not end in a zero.
  DWORD type = 0, size = sizeof buf - 1;
  LONG rc = RegQueryValueEx(key, face, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return std::string();
  buf[std::min<DWORD>(size, sizeof buf - 1)] = 0;
  return Cp932ToUtf8(buf);
}

static bool IsFixedFamily(const std::string& family) { return family == "IPAGothic" || family == "IPAMincho"; }

// The face a font is drawn with, and whether it sits on the fixed pitch.
static std::string ResolveFace(const char* face, bool* fixed) {
  // The order of precedence is registry, built-in table, an installed family of the same name,
  // then the default family.
  std::string reg = RegistrySubstitute(face);
  const Substitute* s = FindSubstitute(face);
  if (!reg.empty()) {
    // A registry value names only a family, so a face the table calls fixed stays on the fixed
    // pitch even when the registry redirects it.
    if (fixed) *fixed = IsFixedFamily(reg) || (s && s->fixed);
    return reg;
  }
  if (s) {
    if (fixed) *fixed = s->fixed;
    return s->family;
  }
  if (fixed) *fixed = false;
  std::string utf8 = Cp932ToUtf8(face);
  if (!utf8.empty() && QFontDatabase::hasFamily(QString::fromStdString(utf8))) return utf8;
  return kDefaultFamily;
}

}  // namespace ui

std::string GetSubstituteFamily(LPCSTR lpszFace) { return ui::ResolveFace(lpszFace ? lpszFace : "", nullptr); }

namespace ui {

// Runs once per font; later calls return at the flag, so changes to lf after that would not show.
void Realize(GdiObj* o) {
  if (o->realized) return;
  bool tableFixed = false;
  std::string family = ResolveFace(o->lf.lfFaceName, &tableFixed);
  QFont f(QString::fromStdString(family));
  int h = std::abs(static_cast<int>(o->lf.lfHeight));
  if (h == 0) h = 16;
  f.setPixelSize(h);
  // Weight 0 means normal; others are held to Qt's range, so 1000 becomes 900.
  int weight = o->lf.lfWeight ? static_cast<int>(o->lf.lfWeight) : FW_NORMAL;
  f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  f.setItalic(o->lf.lfItalic != 0);
  f.setUnderline(o->lf.lfUnderline != 0);
  f.setStrikeOut(o->lf.lfStrikeOut != 0);
  if (o->lf.lfQuality == NONANTIALIASED_QUALITY) f.setStyleStrategy(QFont::NoAntialias);
  QFontMetrics fm(f);
  int a = fm.ascent(), d = fm.descent();
  o->qfont = f;
  o->height = h;
  // When the family is taller than the cell, the baseline is scaled to fit: h = 12 with ascent 11
  // and descent 3 gives 12 * 11 / 14, rounded to 9.
  o->ascent = (a + d > h && a + d > 0) ? static_cast<int>(std::lround(static_cast<double>(h) * a / (a + d))) : a;
  int pitch = o->lf.lfPitchAndFamily & 0x03;
  // An explicit pitch request wins; the table and Qt's own answer count only for DEFAULT_PITCH.
  bool fixed = pitch == FIXED_PITCH || (pitch == DEFAULT_PITCH && (tableFixed || QFontInfo(f).fixedPitch()));
  o->pitch = fixed ? (h + 1) / 2 : 0;
  o->avgWidth = fixed ? o->pitch : fm.averageCharWidth();
  // A full-width character takes two half-width cells.
  o->maxWidth = fixed ? 2 * o->pitch : fm.maxWidth();
  o->realized = true;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QFont QtFontFor(HFONT h) {
  GdiObj* o = Obj(h, OBJ_FONT);
  if (!o) o = Stock(DEFAULT_GUI_FONT);
  Realize(o);
  return o->qfont;
}

}  // namespace ui

using namespace ui;

std::string ResolveFontFace(LPCSTR face) { return ResolveFace(face ? face : "", nullptr); }

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  GdiObj* o = NewObj(OBJ_FONT);
  o->lf = *lf;
  // The caller's array may lack a terminator, and ResolveFace reads the name as a C string.
  o->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return reinterpret_cast<HFONT>(o);
}

HFONT CreateFontA(int h, int w, int esc, int orient, int weight, DWORD italic, DWORD underline, DWORD strike,
                  DWORD charset, DWORD outp, DWORD clip, DWORD quality, DWORD pitch, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = h;
  lf.lfWidth = w;
  lf.lfEscapement = esc;
  lf.lfOrientation = orient;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strike);
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfOutPrecision = static_cast<BYTE>(outp);
  lf.lfClipPrecision = static_cast<BYTE>(clip);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  GdiObj* o = NewObj(OBJ_PEN);
  o->penStyle = style;
  o->penWidth = std::max(width, 1);
  o->color = color;
  return reinterpret_cast<HPEN>(o);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiObj* o = NewObj(OBJ_BRUSH);
  o->color = color;
  return reinterpret_cast<HBRUSH>(o);
}

HGDIOBJ GetStockObject(int i) { return reinterpret_cast<HGDIOBJ>(Stock(i)); }

BOOL DeleteObject(HGDIOBJ h) {
  GdiObj* o = Obj(h, 0);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  // Called while the handle still resolves and without g_objLock, which is not recursive: a callee
  // that looks up the handle through Obj would otherwise deadlock.
  AfxOnGdiObjectDeleted(h);
  {
    std::lock_guard<std::mutex> lock(g_objLock);
    g_objs.erase(o);
  }
  delete o;
  return TRUE;
}

// With a null buffer the result is the size needed; otherwise at most c bytes are copied, so a
// short buffer receives a truncated structure.
int GetObjectA(HANDLE h, int c, LPVOID pv) {
  GdiObj* o = Obj(h, 0);
  if (!o) return 0;
  if (o->type == OBJ_FONT) {
    if (!pv) return sizeof(LOGFONTA);
    int n = std::min<int>(c, sizeof(LOGFONTA));
    std::memcpy(pv, &o->lf, static_cast<size_t>(std::max(n, 0)));
    return n;
  }
  if (o->type == OBJ_PEN) {
    LOGPEN lp{static_cast<UINT>(o->penStyle), {o->penWidth, 0}, o->color};
    if (!pv) return sizeof lp;
    int n = std::min<int>(c, sizeof lp);
    std::memcpy(pv, &lp, static_cast<size_t>(std::max(n, 0)));
    return n;
  }
  LOGBRUSH lb{static_cast<UINT>(o->brushStyle), o->color, 0};
  if (!pv) return sizeof lb;
  int n = std::min<int>(c, sizeof lb);
  std::memcpy(pv, &lb, static_cast<size_t>(std::max(n, 0)));
  return n;
}

DWORD GetObjectType(HGDIOBJ h) {
  GdiObj* o = Obj(h, 0);
  return o ? static_cast<DWORD>(o->type) : 0;
}


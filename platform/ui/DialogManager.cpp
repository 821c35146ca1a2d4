// The dialog manager: dialogs from templates, their default procedure, modal
// loops and EndDialog.
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "base/Resource.h"
#include "base/WinError.h"
#include "ui/DialogHooks.h"
#include "ui/DialogInternal.h"
#include "ui/DialogTemplate.h"
#include "ui/Internal_p.h"
#include "ui/Wnd.h"

namespace ui {
namespace {

// Builds dialogs from templates, keeps a DialogState for each, and answers what a dialog procedure
// leaves unhandled. CreateDialogFromTemplate parses the template, measures its font, creates the
// window hidden, records the state, and only then creates the controls and sends WM_INITDIALOG.
// DefDlgProcA offers each message to the dialog's own procedure first and drops the state at
// WM_NCDESTROY. A DialogState pointer must therefore be fetched again through StateOf after any
// call that can destroy the dialog.
const char kDialogClass[] = "#32770";

// Map nodes do not move, so a pointer from StateOf survives the creation of other dialogs and ends
// only when its own entry is erased.
std::map<HWND, DialogState>& States() {
  static std::map<HWND, DialogState> s;
  return s;
}

// Templates found by resource id: a resource's bytes stay where they are
// while its module is loaded, so the address names the template.
std::map<const void*, int>& TemplateIds() {
  static std::map<const void*, int> s;
  return s;
}

bool RegisterDialogClass() {
  WNDCLASSA wc{};
  if (GetClassInfoA(nullptr, kDialogClass, &wc)) return true;
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = &DefDlgProcA;
  // The extra bytes hold the DWLP_ slots that this code reads and writes, such as DWLP_MSGRESULT.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  static HBRUSH s_face = GetSysColorBrush(COLOR_BTNFACE);  // kept for the process, as a system brush is
  wc.hbrBackground = s_face;
  wc.lpszClassName = kDialogClass;
  return RegisterClassA(&wc) != 0;
}

DlgBaseUnits MeasureFont(HFONT font) {
  // These units stand when there is no device context or the measuring fails, so callers need no
  // error path.
  DlgBaseUnits u{8, 16};
  HDC dc = GetDC(nullptr);
  if (!dc) return u;
  HGDIOBJ old = SelectObject(dc, font);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE sz{};
  TEXTMETRICA tm{};
  if (GetTextExtentPoint32A(dc, kLetters, 52, &sz) && GetTextMetricsA(dc, &tm)) {
    u.cx = BaseUnitFromAlphabetExtent(sz.cx);
    u.cy = tm.tmHeight;
  }
  // The old font goes back first, because a font still selected into a device context cannot be
  // deleted properly.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return u;
}

bool IsPushButton(HWND h) {
  int t = ButtonType(h);
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

}  // namespace

DialogState* StateOf(HWND h) {
  auto it = States().find(h);
  return it == States().end() ? nullptr : &it->second;
}

HFONT DialogFont(HWND h) {
  // A control has no state of its own, so the walk up the parents ends at the nearest dialog.
  for (HWND w = h; w; w = GetParent(w))
    if (DialogState* s = StateOf(w)) return s->font;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void DlgSetFocus(HWND hCtl) {
  if (!hCtl) return;
  if (SendMessageA(hCtl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(hCtl, EM_SETSEL, 0, -1);
  SetFocus(hCtl);
}

const void* FindDialogTemplate(HINSTANCE hInst, LPCSTR lpName, size_t* pSize) {
  HRSRC r = FindResource(hInst, lpName, RT_DIALOG);
  if (!r) return nullptr;
  HGLOBAL g = LoadResource(hInst, r);
  const void* p = g ? LockResource(g) : nullptr;
  if (p && pSize) *pSize = SizeofResource(hInst, r);
  // Only integer ids are recorded; a template found by name keeps the id 0.
  if (p && IS_INTRESOURCE(lpName)) TemplateIds()[p] = static_cast<int>(reinterpret_cast<ULONG_PTR>(lpName));
  return p;
}

HWND CreateDialogFromTemplate(HINSTANCE hInst, const void* pTemplate, size_t nSize, HWND hParent, DLGPROC proc,
                              LPARAM lParam, CWnd* pAttach) {
  DlgDesc d;
  if (!ParseDialogTemplate(pTemplate, nSize, &d)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  if (!RegisterDialogClass()) return nullptr;
  // The thread's queue must exist before a dialog procedure posts to itself
  // during its creation; any queue call makes it.
  (void)GetMessageTime();
  DialogState st;
  st.proc = proc;
  auto known = TemplateIds().find(pTemplate);
  if (known != TemplateIds().end()) st.templateId = known->second;
  if (d.hasFont) {
    LOGFONTA lf{};
    // A negative height asks GDI for the character height rather than the cell height.
    lf.lfHeight = -DialogFontHeight(d.points);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", d.face.c_str());
    st.font = CreateFontIndirectA(&lf);
    // Set only for a font created here, so the stock font used as a fallback is never deleted with
    // the dialog.
    st.ownFont = st.font != nullptr;
  }
  if (!st.font) st.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  st.units = MeasureFont(st.font);

  RECT rc = DialogUnitsToPixels(RECT{d.x, d.y, d.x + d.cx, d.y + d.cy}, st.units);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // Visibility is held back until the controls exist and WM_INITDIALOG has run; the end of this
  // function tests the template's own style.
  DWORD style = d.style & ~WS_VISIBLE;
  HWND owner = hParent;
  if (!(style & WS_CHILD)) {
    while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    // DS_CENTER overrides the template's position: a 400 pixel wide dialog on a 1920 pixel screen
    // starts at 760. Otherwise the position counts from the owner's client area, unless
    // DS_ABSALIGN makes it a screen position.
    if (style & DS_CENTER) {
      rc.left = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
      rc.top = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    } else if (owner && !(style & DS_ABSALIGN)) {
      POINT o{0, 0};
      ClientToScreen(owner, &o);
      rc.left += o.x;
      rc.top += o.y;
    }
  }
  const char* cls = d.className.empty() ? kDialogClass : d.className.c_str();
  HWND hDlg = CreateWindowExA(d.exStyle, cls, d.caption.c_str(), style, rc.left, rc.top, w, h,
                              (style & WS_CHILD) ? hParent : owner, nullptr, hInst, nullptr);
  if (!hDlg) {
    // No state is recorded yet, so WM_NCDESTROY cannot free the font; after the state is stored,
    // destroying the window does.
    if (st.ownFont) DeleteObject(st.font);
    return nullptr;
  }
  if (Window* win = FromHandle(hDlg)) {
    if (style & WS_CHILD) {
      // A child dialog (a property page) stays hidden until it is shown.
      win->widget->hide();
    } else {
      // A dialog's frame: a caption, and a close box only with the system menu.
      Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint;
      if (style & WS_CAPTION) f |= Qt::WindowTitleHint;
      if (style & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      win->widget->setWindowFlags(f);
      win->widget->setGeometry(QRect(win->rect.left, win->rect.top, w, h));
      // Without a sizing border the user cannot size it: the desktop is
      // told so, and offers neither a size grip nor maximising.
      if (!(style & WS_THICKFRAME)) win->widget->setFixedSize(w, h);
    }
  }
  HFONT font = st.font;
  // Until this entry exists DefDlgProcA finds no state, so messages sent while the window was
  // being created never reached proc.
  States()[hDlg] = st;
  SetWindowLongPtrA(hDlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  // Attached before WM_SETFONT, so that pAttach sees this message and all that follow.
  if (pAttach) pAttach->SubclassWindow(hDlg);
  SendMessageA(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  bool haveDef = false;
  for (const DlgItemDesc& it : d.items) {
    RECT r = DialogUnitsToPixels(RECT{it.x, it.y, it.x + it.cx, it.y + it.cy}, st.units);
    HWND c = CreateWindowExA(it.exStyle, it.className.c_str(), it.textIsOrdinal ? "" : it.text.c_str(),
                             it.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, hDlg,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(it.id)), hInst, nullptr);
    if (!c) {
      if (d.style & DS_NOFAILCREATE) continue;
      DestroyWindow(hDlg);
      return nullptr;
    }
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!haveDef && ButtonType(c) == BS_DEFPUSHBUTTON) {
      // The map holds a copy of st, so the id must be written to the stored state. The first
      // BS_DEFPUSHBUTTON wins; without one the default stays IDOK.
      if (DialogState* s = StateOf(hDlg)) s->defId = it.id;
      haveDef = true;
    }
  }
  HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE);
  LRESULT r = SendMessageA(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), lParam);
  // The procedure may destroy the dialog during WM_INITDIALOG. A nonzero answer asks for the
  // default focus; zero means the procedure set it.
  if (!IsWindow(hDlg)) return nullptr;
  if (r && first && IsWindow(first)) DlgSetFocus(first);
  // A dialog that called EndDialog during WM_INITDIALOG is not shown at all.
  if ((d.style & WS_VISIBLE) && !(StateOf(hDlg) && StateOf(hDlg)->ended)) ShowWindow(hDlg, SW_SHOWNORMAL);
  return hDlg;
}

// The children list gives the tab order and raise() the stacking on screen, so both are changed
// together.
void MoveChildToFront(HWND hChild) {
  Window* w = FromHandle(hChild);
  Window* p = w ? FromHandle(w->parent) : nullptr;
  if (!p) return;
  auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), hChild);
  if (it == v.end()) return;
  v.erase(it);
  v.insert(v.begin(), hChild);
  w->widget->raise();
}

HWND ModalOwner(HWND hParent) {
  HWND o = hParent ? hParent : GetActiveWindow();
  while (o && (GetWindowLongA(o, GWL_STYLE) & WS_CHILD)) o = GetParent(o);
  return o;
}

void CenterDialog(HWND hDlg, HWND hOver) {
  RECT me, area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  GetWindowRect(hDlg, &me);
  if (hOver && IsWindowVisible(hOver)) GetWindowRect(hOver, &area);
  int w = me.right - me.left, h = me.bottom - me.top;
  int x = area.left + ((area.right - area.left) - w) / 2, y = area.top + ((area.bottom - area.top) - h) / 2;
  // A 600 pixel dialog over a 200 pixel window at 100 would start at -100 and is moved to 0. The
  // right and bottom edges are not limited.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui

using namespace ui;

LRESULT DefDlgProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  DialogState* s = StateOf(h);
  if (s && s->proc) {
    INT_PTR r = s->proc(h, msg, wp, lp);
    if (r) {
      // Nonzero means handled, and the real result is then in DWLP_MSGRESULT. For these two
      // messages the returned value is itself the answer.
      switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLORSTATIC:
          return r;
      }
      return GetWindowLongPtrA(h, DWLP_MSGRESULT);
    }
    if (!IsWindow(h)) return 0;
    if (msg == WM_INITDIALOG) return 0;  // the procedure set the focus itself
    // The procedure may have changed the dialog's state, so the earlier pointer is not reused.
    s = StateOf(h);
  }
  switch (msg) {
    case WM_INITDIALOG: return 1;
    case WM_CLOSE: {
      HWND c = GetDlgItem(h, IDCANCEL);
      // Closing acts as pressing Cancel: a disabled Cancel button blocks it, while a dialog
      // without one still gets the command, with a null control handle.
      if (!c || IsWindowEnabled(c)) SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(c));
      return 0;
    }
    case WM_GETFONT: return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case WM_SETFONT: return 0;
    case DM_GETDEFID: return s ? MAKELRESULT(s->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (s) s->defId = static_cast<WORD>(wp);
      return TRUE;
    case WM_NEXTDLGCTL:
      // A nonzero low word means wp is the control to focus; otherwise wp only picks the
      // direction, nonzero for backwards.
      if (LOWORD(lp))
        DlgSetFocus(reinterpret_cast<HWND>(wp));
      else
        DlgSetFocus(GetNextDlgTabItem(h, GetFocus(), wp != 0));
      return 0;
    case WM_NCDESTROY:
      if (s) {
        // Covers a modal dialog destroyed without EndDialog, which would otherwise leave its owner
        // disabled. The erase comes last because it invalidates s.
        if (s->reenableOwner) EnableWindow(s->owner, TRUE);
        if (s->ownFont) DeleteObject(s->font);
        States().erase(h);
      }
      break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

HWND CreateDialogIndirectParamA(HINSTANCE hInst, LPCDLGTEMPLATEA t, HWND hParent, DLGPROC proc, LPARAM lp) {
  // The caller gives no size, so the parser gets 0x10000 bytes as an upper bound.
  return CreateDialogFromTemplate(hInst, t, 0x10000, hParent, proc, lp, nullptr);
}

HWND CreateDialogParamA(HINSTANCE hInst, LPCSTR name, HWND hParent, DLGPROC proc, LPARAM lp) {
  size_t n = 0;
  const void* t = FindDialogTemplate(hInst, name, &n);
  return t ? CreateDialogFromTemplate(hInst, t, n, hParent, proc, lp, nullptr) : nullptr;
}

// Converts in place with the units measured at creation; fails for a window that is no dialog.
BOOL MapDialogRect(HWND hDlg, LPRECT r) {
  DialogState* s = StateOf(hDlg);
  if (!s || !r) return FALSE;
  *r = DialogUnitsToPixels(*r, s->units);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // Measured once per process; width is in the low word and height in the high word, so 8 by 16
  // gives 0x00100008.
  static DlgBaseUnits u = MeasureFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return MAKELONG(u.cx, u.cy);
}

namespace ui {
// Enter in a dialog: the focused push button, else the default button.
void PressDefault(HWND hDlg) {
  HWND f = GetFocus();
  WORD id;
  HWND c;
  if (f && IsChild(hDlg, f) && IsPushButton(f)) {
    c = f;
    id = static_cast<WORD>(GetDlgCtrlID(f));
  } else {
    // Asked by message rather than read from the state, so a subclass can answer and DM_SETDEFID
    // takes effect.
    DWORD def = static_cast<DWORD>(SendMessageA(hDlg, DM_GETDEFID, 0, 0));
    id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    c = GetDlgItem(hDlg, id);
  }
  // Only an existing, disabled button stops Enter; when no control has the id, the command is
  // still sent.
  if (c && !IsWindowEnabled(c)) return;
  SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c));
}
}  // namespace ui

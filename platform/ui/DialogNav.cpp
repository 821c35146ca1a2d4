// Keyboard navigation of dialogs: IsDialogMessage, tab and group order, the
// default button and mnemonics.
#include <vector>

#include "base/CodePage.h"
#include "ui/DialogInternal.h"

namespace ui {
void PressDefault(HWND hDlg);

namespace {

bool Usable(HWND h);

// The controls of a dialog in tab order; a child that is itself a control
// parent (a property page) contributes its controls instead of itself.
void Collect(HWND parent, std::vector<HWND>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (Usable(c)) Collect(c, out);
    } else {
      out->push_back(c);
    }
  }
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
// A control's own styles count, as on the original platform: a dialog that
// is not shown yet has its tab order all the same.
bool Usable(HWND h) { return (StyleOf(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The position of hCtl (or of the control that holds it, such as a combo
// box's edit field) in the list; -1 when it is none of them.
int IndexOf(const std::vector<HWND>& v, HWND hCtl) {
  for (HWND h = hCtl; h; h = GetParent(h))
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == h) return static_cast<int>(i);
  return -1;
}

bool IsStaticLike(HWND h) {
  char cls[16];
  GetClassNameA(h, cls, sizeof cls);
  if (std::string(cls) == "Static") return true;
  return ButtonType(h) == BS_GROUPBOX;
}

// The mnemonic of a control's text ("&D" gives 'd'), or 0.
char MnemonicOf(HWND h) {
  char cls[16];
  GetClassNameA(h, cls, sizeof cls);
  std::string c = cls;
  if (c != "Static" && c != "Button") return 0;
  if (c == "Static" && (StyleOf(h) & SS_NOPREFIX)) return 0;
  char text[256];
  int n = GetWindowTextA(h, text, sizeof text);
  for (int i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (IsCp932LeadByte(b)) {
      ++i;
      continue;
    }
    if (b == '&' && i + 1 < n) {
      char m = text[i + 1];
      if (m == '&') {
        ++i;
        continue;
      }
      return (m >= 'A' && m <= 'Z') ? static_cast<char>(m - 'A' + 'a') : m;
    }
  }
  return 0;
}

// Alt+letter, or a letter where the focused control takes no characters.
bool DoMnemonic(HWND hDlg, char ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  std::vector<HWND> v;
  Collect(hDlg, &v);
  for (size_t i = 0; i < v.size(); ++i) {
    if (!Usable(v[i]) || MnemonicOf(v[i]) != ch) continue;
    if (IsStaticLike(v[i])) {
      for (size_t j = i + 1; j < v.size(); ++j)
        if (Usable(v[j]) && !IsStaticLike(v[j])) {
          DlgSetFocus(v[j]);
          return true;
        }
      return true;
    }
    int t = ButtonType(v[i]);
    if (t != BS_PUSHBUTTON && t != BS_DEFPUSHBUTTON) DlgSetFocus(v[i]);
    SendMessageA(v[i], BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

}  // namespace
}  // namespace ui

using namespace ui;

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> v;
  Collect(hDlg, &v);
  int n = static_cast<int>(v.size());
  if (n == 0) return nullptr;
  int at = IndexOf(v, hCtl);
  int step = bPrevious ? -1 : 1;
  int start = at >= 0 ? at : (bPrevious ? 0 : n - 1);
  for (int k = 1; k <= n; ++k) {
    HWND c = v[static_cast<size_t>(((start + step * k) % n + n) % n)];
    if (Usable(c) && (StyleOf(c) & WS_TABSTOP)) return c;
  }
  return at >= 0 ? v[static_cast<size_t>(at)] : nullptr;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> v;
  Collect(hDlg, &v);
  int at = IndexOf(v, hCtl);
  if (at < 0) return GetNextDlgTabItem(hDlg, nullptr, FALSE);
  int first = at;
  while (first > 0 && !(StyleOf(v[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  int last = at + 1;
  while (last < static_cast<int>(v.size()) && !(StyleOf(v[static_cast<size_t>(last)]) & WS_GROUP)) ++last;
  int n = last - first;
  for (int k = 1; k < n; ++k) {
    int i = first + (((at - first) + (bPrevious ? -k : k)) % n + n) % n;
    if (Usable(v[static_cast<size_t>(i)])) return v[static_cast<size_t>(i)];
  }
  return v[static_cast<size_t>(at)];
}

BOOL IsDialogMessageA(HWND hDlg, LPMSG m) {
  if (!m || !hDlg || !m->hwnd || (m->hwnd != hDlg && !IsChild(hDlg, m->hwnd))) return FALSE;
  UINT code = m->hwnd != hDlg ? static_cast<UINT>(SendMessageA(m->hwnd, WM_GETDLGCODE, m->wParam,
                                                               reinterpret_cast<LPARAM>(m)))
                              : 0;
  switch (m->message) {
    case WM_KEYDOWN:
      if (code & DLGC_WANTALLKEYS) break;
      switch (m->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          DlgSetFocus(GetNextDlgTabItem(hDlg, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0));
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          HWND f = GetFocus();
          HWND next = GetNextDlgGroupItem(hDlg, f, m->wParam == VK_LEFT || m->wParam == VK_UP);
          if (next && next != f) {
            DlgSetFocus(next);
            if (ButtonType(next) == BS_AUTORADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN:
          PressDefault(hDlg);
          return TRUE;
        case VK_ESCAPE: {
          // A disabled Cancel button cannot be pressed with Esc either.
          HWND c = GetDlgItem(hDlg, IDCANCEL);
          if (c && !IsWindowEnabled(c))
            MessageBeep(0);
          else
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(c));
          return TRUE;
        }
      }
      break;
    case WM_CHAR:
      if (code & DLGC_WANTALLKEYS) break;
      if (m->wParam == '\t' || m->wParam == '\r' || m->wParam == 0x1B) return TRUE;
      if (!(code & DLGC_WANTCHARS) && m->wParam > ' ' && m->wParam < 0x80 &&
          DoMnemonic(hDlg, static_cast<char>(m->wParam)))
        return TRUE;
      break;
    case WM_SYSCHAR:
      if (m->wParam > ' ' && m->wParam < 0x80 && DoMnemonic(hDlg, static_cast<char>(m->wParam))) return TRUE;
      MessageBeep(0);
      return TRUE;
  }
  TranslateMessage(m);
  DispatchMessageA(m);
  return TRUE;
}

// A dialog's items by id: messages, texts, numbers and check marks.
#include <cstdio>
#include <cstdlib>

#include "ui/DialogInternal.h"
#include "ui/WinUser.h"

// Reaches a dialog's controls by id: the functions look the child up with GetDlgItem and pass the
// work on as a message or a window text call. A missing control is tolerated, and the caller gets
// zero, FALSE or an empty string. Numbers travel as decimal text through the same text functions.
LRESULT SendDlgItemMessageA(HWND hDlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(hDlg, id);
  return c ? SendMessageA(c, msg, wp, lp) : 0;
}

BOOL SetDlgItemTextA(HWND hDlg, int id, LPCSTR s) {
  HWND c = GetDlgItem(hDlg, id);
  return c ? SetWindowTextA(c, s) : FALSE;
}

UINT GetDlgItemTextA(HWND hDlg, int id, LPSTR s, int n) {
  HWND c = GetDlgItem(hDlg, id);
  if (!c) {
    if (s && n > 0) s[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(c, s, n));
}

BOOL SetDlgItemInt(HWND hDlg, int id, UINT v, BOOL bSigned) {
  char buf[16];
  std::snprintf(buf, sizeof buf, bSigned ? "%d" : "%u", bSigned ? static_cast<int>(v) : v);
  return SetDlgItemTextA(hDlg, id, buf);
}

UINT GetDlgItemInt(HWND hDlg, int id, BOOL* ok, BOOL bSigned) {
  char buf[32];
  if (ok) *ok = FALSE;
  GetDlgItemTextA(hDlg, id, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  bool neg = false;
  if (bSigned && *p == '-') {
    neg = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    // Checking after each digit keeps v far from overflowing its 64 bits, however many digits
    // follow. Signed input may reach 2147483648 here because -2147483648 is valid; without the
    // minus sign the check after the loop turns it down and *ok stays FALSE.
    if (v > (bSigned ? 0x80000000ULL : 0xFFFFFFFFULL)) return 0;
  }
  while (*p == ' ') ++p;
  if (*p) return 0;
  if (bSigned && !neg && v > 0x7FFFFFFF) return 0;
  if (ok) *ok = TRUE;
  return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND hDlg, int id, UINT check) {
  HWND c = GetDlgItem(hDlg, id);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int id) {
  HWND c = GetDlgItem(hDlg, id);
  return c ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

// Ids without a control are skipped. A check id outside first to last clears the whole range.
BOOL CheckRadioButton(HWND hDlg, int first, int last, int check) {
  BOOL any = FALSE;
  for (int id = first; id <= last; ++id)
    if (HWND c = GetDlgItem(hDlg, id)) {
      SendMessageA(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
      any = TRUE;
    }
  return any;
}

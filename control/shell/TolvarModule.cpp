#include "shell/TolvarModule.h"

#include "ui/WinUser.h"
#include "ui/Wnd.h"

namespace {
LPCSTR g_lpszHexEditClass = nullptr;
UINT g_cfBinEdit = 0;
}  // namespace

LPCSTR RegisterHexEditClass() {
  // Own DC: the editor paints outside paint messages into its kept surface.
  g_lpszHexEditClass = AfxRegisterWndClass(CS_OWNDC, LoadCursor(nullptr, IDC_IBEAM), nullptr, nullptr);
  return g_lpszHexEditClass;
}

UINT RegisterBinEditClipFormat() {
  g_cfBinEdit = RegisterClipboardFormat(kBinEditClipFormat);
  return g_cfBinEdit;
}

LPCSTR HexEditClassName() { return g_lpszHexEditClass ? g_lpszHexEditClass : RegisterHexEditClass(); }

UINT BinEditClipFormat() { return g_cfBinEdit ? g_cfBinEdit : RegisterBinEditClipFormat(); }

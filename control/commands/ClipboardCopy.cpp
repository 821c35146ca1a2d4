// CHexEditWnd: the selection onto the clipboard, as the private block
// (Copy) or as a dump text (DumpCopy), and the bytes of a range (GetBytes).
#include <vector>

#include "base/GlobalMem.h"
#include "commands/ClipboardBlock.h"
#include "shell/TolvarCtrl.h"
#include "shell/TolvarModule.h"
#include "ui/WinUser.h"
#include "view/HexEditWnd.h"

namespace {

// Puts the block on the clipboard as the only format there. The clipboard
// owns it then; on any failure it is freed here.
BOOL PlaceAlone(HWND hOwner, UINT nFormat, HGLOBAL hBlock) {
  if (!OpenClipboard(hOwner)) {
    GlobalFree(hBlock);
    return FALSE;
  }
  if (!EmptyClipboard() || !SetClipboardData(nFormat, hBlock)) {
    GlobalFree(hBlock);
    CloseClipboard();
    return FALSE;
  }
  CloseClipboard();
  return TRUE;
}

}  // namespace

int CHexEditWnd::GetBytes(int nOffset, int nLen, BYTE* pDest) const {
  return m_pCtrl->m_buffer.CopyOut(nOffset, nLen, pDest);
}

int CHexEditWnd::Copy() {
  const int nStart = SelStart(), n = SelEnd() - nStart;
  if (n <= 0) return 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, ClipBlockSize(n));
  if (!h) return 0;
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return 0;
  }
  PutClipCount(p, n);
  GetBytes(nStart, n, p + kClipCountSize);
  GlobalUnlock(h);
  return PlaceAlone(m_hWnd, BinEditClipFormat(), h) ? n : 0;
}

int CHexEditWnd::DumpCopy() {
  const int nStart = SelStart(), n = SelEnd() - nStart;
  if (n <= 0) return 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DumpTextSize(n));
  if (!h) return 0;
  auto* p = static_cast<char*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return 0;
  }
  std::vector<BYTE> bytes(static_cast<size_t>(n));
  GetBytes(nStart, n, bytes.data());
  FormatDumpText(bytes.data(), n, p);
  GlobalUnlock(h);
  return PlaceAlone(m_hWnd, CF_TEXT, h) ? n : 0;
}

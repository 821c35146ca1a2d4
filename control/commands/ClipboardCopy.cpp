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

// A movable shared block of n bytes, locked; null with nothing kept when it
// cannot be had or locked.
void* NewLockedBlock(size_t n, HGLOBAL* phBlock) {
  *phBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n);
  if (!*phBlock) return nullptr;
  void* p = GlobalLock(*phBlock);
  if (!p) GlobalFree(*phBlock);
  return p;
}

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
  HGLOBAL h;
  auto* p = static_cast<BYTE*>(NewLockedBlock(ClipBlockSize(n), &h));
  if (!p) return 0;
  PutClipCount(p, n);
  GetBytes(nStart, n, p + kClipCountSize);
  GlobalUnlock(h);
  return PlaceAlone(m_hWnd, BinEditClipFormat(), h) ? n : 0;
}

int CHexEditWnd::DumpCopy() {
  const int nStart = SelStart(), n = SelEnd() - nStart;
  if (n <= 0) return 0;
  HGLOBAL h;
  auto* p = static_cast<char*>(NewLockedBlock(DumpTextSize(n), &h));
  if (!p) return 0;
  std::vector<BYTE> bytes(static_cast<size_t>(n));
  GetBytes(nStart, n, bytes.data());
  FormatDumpText(bytes.data(), n, p);
  GlobalUnlock(h);
  return PlaceAlone(m_hWnd, CF_TEXT, h) ? n : 0;
}

// CTolvarCtrl: the about box.
#include "shell/TolvarAbout.h"

#include <cstring>
#include <vector>

#include "base/Version.h"
#include "res/TolvarRes.h"
#include "shell/TolvarCtrl.h"

// Reads three strings from a module's version resource and shows them in a modal about box.
// AboutBox runs the dialog, whose OnInitDialog asks for the strings of this module;
// ReadVersionStrings finds the file's path and leaves the reading to ReadVersionStringsOfFile. A
// failure on the way is not reported: the strings not yet found stay empty and the box still
// opens.
TolvarVersionStrings ReadVersionStrings(HMODULE hModule) {
  char path[256];
  DWORD n = GetModuleFileName(hModule, path, sizeof path);
  if (n == 0 || n >= sizeof path) return TolvarVersionStrings();
  return ReadVersionStringsOfFile(path);
}

TolvarVersionStrings ReadVersionStringsOfFile(LPCSTR path) {
  TolvarVersionStrings v;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(path, &handle);
  if (size == 0) return v;
  std::vector<char> block(size);
  if (!GetFileVersionInfo(path, handle, size, block.data())) return v;
  LPVOID p = nullptr;
  UINT len = 0;
  // One translation is two 16-bit words, hence at least 4 bytes.
  if (!VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &p, &len) || len < 4) return v;
  const WORD* pTrans = static_cast<const WORD*>(p);
  char key[16];
  // Language 0x0411 with code page 0x04B0 gives "041104b0", the name of the string block to look
  // in.
  std::snprintf(key, sizeof key, "%04x%04x", pTrans[0], pTrans[1]);
  auto query = [&](LPCSTR name, CString* pOut) {
    char sub[96];
    std::snprintf(sub, sizeof sub, "\\StringFileInfo\\%s\\%s", key, name);
    LPVOID q = nullptr;
    UINT cch = 0;
    // q points into block, so the text has to be copied out before block goes.
    if (!VerQueryValue(block.data(), sub, &q, &cch)) return false;
    // The length is what the block holds; its text need not end in a zero.
    const char* text = static_cast<const char*>(q);
    *pOut = CString(text, static_cast<int>(strnlen(text, cch)));
    return true;
  };
  if (query("ProductName", &v.strProductName) && query("FileVersion", &v.strFileVersion))
    query("LegalCopyright", &v.strLegalCopyright);
  return v;
}

CTolvarAboutDlg::CTolvarAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX_TOLVAR, pParent) {}

BOOL CTolvarAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TolvarVersionStrings v = ReadVersionStrings(GetThisModuleHandle());
  SetWindowText(v.strProductName + "のﾊﾞｰｼﾞｮﾝ情報");
  SetDlgItemText(IDC_ABOUT_VERSION, v.strProductName + "\r\n(Ver." + v.strFileVersion + ")");
  SetDlgItemText(IDC_ABOUT_COPYRIGHT, v.strLegalCopyright);
  // The template keeps room below the texts that the box does not use.
  CRect rc;
  GetWindowRect(&rc);
  // SWP_NOMOVE makes the two zeros count for nothing; only the height changes.
  SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height() - 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

void CTolvarCtrl::AboutBox() {
  // Without a window of its own the control cannot be the parent, so the dialog gets none.
  CTolvarAboutDlg dlg(m_hWnd ? this : nullptr);
  dlg.DoModal();
}

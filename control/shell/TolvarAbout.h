// The about box of the control and the reader of the module's version strings.
#pragma once
#include "base/String.h"
#include "ui/Dialog.h"

// The three strings the about box shows; each stays empty unless found.
struct TolvarVersionStrings {
  CString strProductName;
  CString strFileVersion;
  CString strLegalCopyright;
};

// Reads them from the version resource of hModule's file, under the first
// translation it lists; each query is made only when the previous one found
// its string.
TolvarVersionStrings ReadVersionStrings(HMODULE hModule);
// The same from a module file given by its path.
TolvarVersionStrings ReadVersionStringsOfFile(LPCSTR path);

class CTolvarAboutDlg : public CDialog {
 public:
  explicit CTolvarAboutDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
};

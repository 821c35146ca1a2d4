// The replace command: the dialog does its work itself while it is open.
#include "search/ReplaceDlg.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::RunReplaceDialog() {
  CReplaceDlg dlg(this);
  dlg.DoModal();
}

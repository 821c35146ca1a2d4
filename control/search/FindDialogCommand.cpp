// The find command: the dialog, then the search with what it accepted.
#include "search/FindDlg.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::RunFindDialog() {
  CFindDlg dlg(this);
  if (dlg.DoModal() != IDC_FIND_NEXT) return;
  m_search.SetDirection(dlg.m_nDirection);
  m_search.SetData(dlg.m_data, dlg.m_nDataLen);
  FindNext(TRUE, TRUE);
}

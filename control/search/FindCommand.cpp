// The find command: the dialog, then the search with what it accepted.
#include <algorithm>

#include "search/FindDlg.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::RunFindDialog() {
  CFindDlg dlg(this);
  if (dlg.DoModal() != IDC_FIND_NEXT) return;
  m_nSearchDir = dlg.m_nDirection;
  m_nSearchLen = dlg.m_nDataLen;
  std::copy(dlg.m_data, dlg.m_data + kMaxSearchData + 1, m_searchData);
  FindNext(TRUE, TRUE);
}

// CHexEditWnd: undo and redo. A record of the history is applied backwards or
// forwards through the edit primitive without being recorded again; the caret
// ends at the start of the change with an empty selection.
#include <algorithm>
#include <vector>

#include "res/TolvarRes.h"
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

int CHexEditWnd::CanUndo() const { return m_history.GetUndoCount(); }

int CHexEditWnd::CanRedo() const { return m_history.GetRedoCount(); }

void CHexEditWnd::Undo() { StepHistory(true); }

void CHexEditWnd::Redo() { StepHistory(false); }

void CHexEditWnd::StepHistory(bool bUndo) {
  // The rule that greys the menu item and swallows the key.
  if (!IsCommandEnabled(bUndo ? ID_EDIT_UNDO : ID_EDIT_REDO)) return;
  int p, nOld, nNew;
  const BYTE* pBytes;
  if (bUndo ? m_history.PopUndo(p, nOld, nNew, pBytes) : m_history.PopRedo(p, nOld, nNew, pBytes)) return;
  // Undo puts the removed bytes back in place of the inserted ones, redo the other way.
  const int nIn = bUndo ? nOld : nNew, nOut = bUndo ? nNew : nOld;
  std::vector<CELL> cells(pBytes, pBytes + nIn);
  if (ReplaceRange(p, cells.data(), nOut, nIn, FALSE) < 0) {
    // Not applied: the record stays the next one to take, so that the
    // history keeps matching the data.
    if (bUndo)
      m_history.PopRedo(p, nOld, nNew, pBytes);
    else
      m_history.PopUndo(p, nOld, nNew, pBytes);
    return;
  }
  ShowHistoryChange(p);
}

void CHexEditWnd::ShowHistoryChange(int p) {
  const int R = VisibleRows();
  if (IsOffsetVisible(p, m_view.TopRow(), R)) {
    RepaintFrom(RestartPoint(p));
  } else {
    ClassifyAgainFrom(RestartPoint(p));
    HideEditCaret();
    ScrollTo(CentredTopRow(p, R));
  }
  m_view.SetLowNibble(FALSE);
  SetSel(p, p, TRUE);
}

// CViewState: where the editor's view stands: the top row and the greatest
// one, the selection with its caret end, the pane with the caret and the
// digit it is on, the pane whose other-pane mark is drawn, and whether this
// view has hidden the platform caret. It keeps its rules itself: the
// selection's ends lie within the data, the greatest top row follows the
// data's length, the mark's pane follows the pane the caret leaves. Drawing
// and the platform caret are the window's business (CHexEditWnd).
#pragma once
#include "base/WinTypes.h"

class CViewState {
 public:
  int TopRow() const { return m_nTopRow; }
  int MaxTopRow() const { return m_nMaxTopRow; }
  // The selection is [SelStart, SelEnd); the anchor is its fixed end, the
  // caret its moving one.
  int Anchor() const { return m_nAnchor; }
  int Caret() const { return m_nCaret; }
  int SelStart() const { return m_nAnchor < m_nCaret ? m_nAnchor : m_nCaret; }
  int SelEnd() const { return m_nAnchor < m_nCaret ? m_nCaret : m_nAnchor; }
  bool HasSelection() const { return m_nAnchor != m_nCaret; }
  BOOL IsTextPane() const { return m_bTextPane; }
  // The pane for which the other-pane mark was last drawn.
  BOOL MarkPane() const { return m_bMarkPane; }
  // Hexadecimal pane: the caret stands on the low digit of its byte.
  BOOL IsLowNibble() const { return m_bLowNibble; }
  BOOL IsCaretHidden() const { return m_bCaretHidden; }

  // Both ends limited to the data's nLength (the end position included).
  void Select(int nAnchor, int nCaret, int nLength) {
    m_nAnchor = nAnchor < nLength ? nAnchor : nLength;
    m_nCaret = nCaret < nLength ? nCaret : nLength;
  }
  // Callers keep the top row within 0 .. MaxTopRow.
  void SetTopRow(int nTopRow) { m_nTopRow = nTopRow; }
  // The greatest top row for data of nLength bytes: the end position's row.
  // True when it changed.
  bool FollowLength(int nLength) {
    if (nLength / 16 == m_nMaxTopRow) return false;
    m_nMaxTopRow = nLength / 16;
    return true;
  }
  void SetLowNibble(BOOL bLow) { m_bLowNibble = bLow; }
  // The caret goes into the pane bTextPane; the mark stays recorded for the
  // pane it leaves until it is drawn again.
  void EnterPane(BOOL bTextPane) {
    m_bMarkPane = m_bTextPane;
    m_bTextPane = bTextPane;
  }
  // The other-pane mark is drawn for the pane with the caret.
  void MarkDrawn() { m_bMarkPane = m_bTextPane; }
  // There is no text pane and no window to draw in: the caret is in the
  // hexadecimal pane, and so is its mark.
  void LeaveTextPane() { m_bTextPane = m_bMarkPane = FALSE; }
  void SetCaretHidden(BOOL bHidden) { m_bCaretHidden = bHidden; }
  // The whole data of nLength bytes was replaced: the top of the view, the
  // empty selection at 0 on the high digit. The pane stays.
  void Reset(int nLength) {
    FollowLength(nLength);
    m_nTopRow = 0;
    m_bLowNibble = FALSE;
    m_nAnchor = m_nCaret = 0;
  }

 private:
  int m_nTopRow = 0;
  int m_nMaxTopRow = 0;
  int m_nAnchor = 0;
  int m_nCaret = 0;
  BOOL m_bTextPane = FALSE;
  BOOL m_bMarkPane = FALSE;
  BOOL m_bLowNibble = FALSE;
  BOOL m_bCaretHidden = FALSE;
};

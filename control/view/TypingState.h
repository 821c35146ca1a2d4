// CTypingState: what typing and editing keep between keys: the open state
// of the input method remembered for the text pane while the caret is in the
// hexadecimal pane, and the point from which the Shift-JIS flags of the cells
// may be stale. Its rule: every cell below that point is classified, so an
// edit may only lower the point, and only classifying raises it.
#pragma once
#include "base/WinTypes.h"
#include "store/ByteBuffer.h"
#include "view/SjisClass.h"

class CTypingState {
 public:
  // The text pane's input method was open when the caret last left it.
  BOOL ImeOpen() const { return m_bImeOpen; }
  void RememberIme(BOOL bOpen) { m_bImeOpen = bOpen; }

  // The first offset whose classification may be stale.
  int ClassifyFrom() const { return m_nClassifyFrom; }
  // Cells from r on changed: classified again when next needed.
  void ClassifyAgainFrom(int r) {
    if (r < m_nClassifyFrom) m_nClassifyFrom = r;
  }
  // A replacement at p: the point comes back to r, p's restart point, when
  // it had got past p.
  void ClassifyAgainPast(int p, int r) {
    if (m_nClassifyFrom > p) m_nClassifyFrom = r;
  }
  // Classifies forward from the point up to nUpTo (whole characters).
  void ClassifyUpTo(CByteBuffer& buffer, int nUpTo, int nTextEncode) {
    ClassifyForward(buffer, m_nClassifyFrom, nUpTo, nTextEncode);
  }
  // Classifies the whole data afresh.
  void ClassifyAll(CByteBuffer& buffer, int nTextEncode) {
    m_nClassifyFrom = 0;
    ClassifyForward(buffer, m_nClassifyFrom, buffer.GetLength(), nTextEncode);
  }

 private:
  BOOL m_bImeOpen = FALSE;
  int m_nClassifyFrom = 0;
};

// CTypingState: what typing and editing keep between keys: the open state
// of the input method remembered for the text pane while the caret is in the
// hexadecimal pane, and the point from which the Shift-JIS flags of the cells
// may be stale. Its rule: every cell below that point is classified, so an
// edit may only lower the point, and only classifying raises it.
#pragma once
#include "base/WinTypes.h"
#include "store/ByteBuffer.h"
#include "view/CellClassifier.h"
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
  // Classifies the cells [nFrom, nUpTo] as far as they are stale, in whole
  // characters. Near the point, forward from it, which moves it; far behind
  // it, from a character start a little before nFrom, which leaves it where
  // it is: a view far into the data costs its own rows, not the data before.
  void ClassifyFor(CByteBuffer& buffer, const CCellClassifier& c, int nFrom, int nUpTo) {
    if (nUpTo < m_nClassifyFrom) return;
    if (nFrom - m_nClassifyFrom > kClassifyReach) {
      const int floor = nFrom - kStartSearch > m_nClassifyFrom ? nFrom - kStartSearch : m_nClassifyFrom;
      int d = c.CharStartAtOrBefore(buffer, nFrom, floor);
      if (d >= 0) {
        c.ClassifyForward(buffer, d, nUpTo);
        return;
      }
    }
    c.ClassifyForward(buffer, m_nClassifyFrom, nUpTo);
  }
  // Every cell is stale, as after the whole data or its encoding changed.
  void ClassifyAgainAll() { m_nClassifyFrom = 0; }
  // Classifies the whole data afresh, at once.
  void ClassifyAll(CByteBuffer& buffer, int nTextEncode) {
    m_nClassifyFrom = 0;
    ClassifyForward(buffer, m_nClassifyFrom, buffer.GetLength(), nTextEncode);
  }
  // The same in the multi-byte mode of a code page.
  void ClassifyAll(CByteBuffer& buffer, const CCellClassifier& c) {
    m_nClassifyFrom = 0;
    c.ClassifyForward(buffer, m_nClassifyFrom, buffer.GetLength());
  }

 private:
  // Stale cells up to this far past the point are classified from the point
  // (a few microseconds); a character start is looked for this far back.
  static constexpr int kClassifyReach = 0x10000;
  static constexpr int kStartSearch = 0x1000;

  BOOL m_bImeOpen = FALSE;
  int m_nClassifyFrom = 0;
};

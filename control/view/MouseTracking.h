// CMouseTracking: what a drag with the left button keeps between messages:
// whether the button went down in the editor and is still down, where the
// pointer was last seen, and the auto-scroll that runs while the pointer is
// above or below the rows (its direction and the column it follows). The
// timer that drives auto-scroll is the window's; it runs exactly while
// IsAutoScrolling says so.
#pragma once
#include "base/WinTypes.h"

class CMouseTracking {
 public:
  BOOL IsTracking() const { return m_bTracking; }
  // -1 scrolling up, +1 down, 0 off.
  int AutoScroll() const { return m_nAutoScroll; }
  bool IsAutoScrolling() const { return m_nAutoScroll != 0; }
  // The column under the pointer while auto-scrolling, 0..15.
  int AutoScrollColumn() const { return m_nAutoScrollCol; }

  // The button went down at (x, y), client pixels.
  void Press(int x, int y) {
    m_nLastMouseX = x;
    m_nLastMouseY = y;
    m_bTracking = TRUE;
  }
  // The pointer is at (x, y): false when that is where it was last seen.
  bool MoveTo(int x, int y) {
    if (x == m_nLastMouseX && y == m_nLastMouseY) return false;
    m_nLastMouseX = x;
    m_nLastMouseY = y;
    return true;
  }
  // The button went up, or the data was replaced under the drag.
  void Release() { m_bTracking = FALSE; }
  // Its direction is kept until it stops.
  void StartAutoScroll(int nDir) { m_nAutoScroll = nDir; }
  // True when it was running.
  bool StopAutoScroll() {
    const bool bWas = m_nAutoScroll != 0;
    m_nAutoScroll = 0;
    return bWas;
  }
  void SetAutoScrollColumn(int nColumn) { m_nAutoScrollCol = nColumn; }

 private:
  int m_nAutoScroll = 0;
  int m_nAutoScrollCol = 0;
  BOOL m_bTracking = FALSE;
  int m_nLastMouseX = 0;
  int m_nLastMouseY = 0;
};

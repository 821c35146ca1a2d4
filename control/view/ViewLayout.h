// Where rows, cells, digits and panes of the editor lie in pixels, and how a
// pixel turns back into a row and a column. w is the cell width, h the row
// height; all divisions truncate toward zero, as the layout is defined.
#pragma once

struct ViewMetrics {
  int h;  // row height: |lfHeight|
  int w;  // cell width: (h + 1) / 2
};

inline ViewMetrics MetricsForLineHeight(int h) { return {h, (h + 1) / 2}; }

inline int HexCellLeft(int k, int w) { return 3 * k * w; }
inline int HexDigitLeft(int k, bool bLow, int w) { return (3 * k + (bLow ? 1 : 0)) * w; }
inline int SeparatorX(int w) { return 48 * w; }
inline int TextCellLeft(int k, int w) { return (48 + k) * w + 1; }
inline int TrailingCellLeft(int w) { return 64 * w + 1; }
inline int RowTop(int r, int nTopRow, int h) { return (r - nTopRow) * h; }
// The address column lies in the control's window, level with the rows.
inline int AddressRowTop(int r, int nTopRow, int h, int nHeaderHeight) { return nHeaderHeight + 1 + (r - nTopRow) * h; }

struct CaretPoint {
  int x;
  int y;
};
inline CaretPoint CaretPosition(int nCaret, bool bTextPane, bool bLowNibble, int nTopRow, ViewMetrics m) {
  int k = nCaret % 16, r = nCaret / 16;
  int x = bTextPane ? TextCellLeft(k, m.w) : HexDigitLeft(k, bLowNibble, m.w);
  return {x, RowTop(r, nTopRow, m.h)};
}

inline bool IsOffsetVisible(int p, int nTopRow, int nVisibleRows) {
  return static_cast<long long>(nTopRow) * 16 <= p && p < (static_cast<long long>(nTopRow) + nVisibleRows) * 16;
}
// The last visible row is cut off by the bottom of the window.
inline bool IsPartlyVisibleLastRow(int row, int nTopRow, int nVisibleRows, int nClientHeight, int h) {
  return nClientHeight % h != 0 && nVisibleRows > 1 && row == nTopRow + nVisibleRows - 1;
}

inline int HitRow(int y, int nTopRow, int h) { return y / h + nTopRow; }

enum class HitPane { Hex, Text, Unchanged };

struct PressHit {
  HitPane pane;
  int column;     // 0..15 in the hexadecimal pane; 0..16 in the text pane
  bool lowDigit;  // hexadecimal pane: the press was on the second digit or the blank
};

// A button press at client x. The low digit is taken only when the offset the
// caller computes is below the data length, so it is reported as a wish.
inline PressHit HitTestPress(int x, bool bTextPaneShown, int w) {
  if (bTextPaneShown && x > 48 * w + 1) {
    int cx = x < 64 * w + 1 ? x : 64 * w + 1;
    return {HitPane::Text, (cx - 48 * w - 1) / w, false};
  }
  if (bTextPaneShown && x == 48 * w + 1) return {HitPane::Unchanged, 0, false};
  if (x > 48 * w) x = 48 * w;
  int col = x / w / 3;
  return {HitPane::Hex, col < 15 ? col : 15, (x / w) % 3 != 0};
}

inline int Clamp15(int c) { return c < 0 ? 0 : (c > 15 ? 15 : c); }

// Dragging and auto-scroll read the column in the pane that has the caret.
inline int HitTestDragColumn(int x, bool bTextPane, int w) {
  return bTextPane ? Clamp15((x - 48 * w - 1) / w) : Clamp15(x / w / 3);
}

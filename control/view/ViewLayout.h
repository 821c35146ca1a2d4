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
// The right edge of a selection's band in the hexadecimal pane ending before
// column k1: a band to the row's end leaves out column 15's blank and the separator.
inline int HexSelectionRight(int k1, int w) { return k1 < 16 ? 3 * k1 * w : 47 * w; }
inline int RowTop(int r, int nTopRow, int h) { return (r - nTopRow) * h; }
// The address column lies in the control's window, level with the rows.
inline int AddressRowTop(int r, int nTopRow, int h, int nHeaderHeight) { return nHeaderHeight + 1 + (r - nTopRow) * h; }
inline int AddressColumnWidth(int w) { return 6 * w; }
// The frame's line between the address column and the editor.
inline int AddressSeparatorX(int w) { return 6 * w + 1; }

// Where the editor window lies in the control's client area of cx by cy. A
// size change leaves one pixel free right and below; creation and a font
// change do not.
struct EditorPlace {
  int x, y, cx, cy;
};
inline EditorPlace EditorRect(int w, int nHeaderHeight, int cx, int cy, bool bSizeChange) {
  const int inset = bSizeChange ? 1 : 0;
  return {6 * w + 2, nHeaderHeight + 1, cx - 6 * w - 2 - inset, cy - nHeaderHeight - 1 - inset};
}

struct CaretPoint {
  int x;
  int y;
};
inline CaretPoint CaretPosition(int nCaret, bool bTextPane, bool bLowNibble, int nTopRow, ViewMetrics m) {
  int k = nCaret % 16, r = nCaret / 16;
  int x = bTextPane ? TextCellLeft(k, m.w) : HexDigitLeft(k, bLowNibble, m.w);
  return {x, RowTop(r, nTopRow, m.h)};
}

// Centring p: its row in the middle of the view, the top row at least 0.
inline int CentredTopRow(int p, int nVisibleRows) {
  int t = p / 16 - nVisibleRows / 2;
  return t < 0 ? 0 : t;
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

// What a press at a client point puts the caret on: the offset limited to the
// data, whether the cell pressed holds data (only then may a text-pane press
// move back onto a first byte), and the digit. The pane Unchanged keeps the
// caret where it is.
struct PressTarget {
  HitPane pane;
  int offset;
  bool inData;
  bool lowDigit;
};
inline PressTarget HitTestPressAt(int x, int y, int nTopRow, bool bTextPaneShown, int nDataLength, ViewMetrics m) {
  PressHit hit = HitTestPress(x, bTextPaneShown, m.w);
  long long o = static_cast<long long>(HitRow(y, nTopRow, m.h)) * 16 + hit.column;
  if (o < 0) o = 0;
  int p = o < nDataLength ? static_cast<int>(o) : nDataLength;
  return {hit.pane, p, o < nDataLength, hit.pane == HitPane::Hex && hit.lowDigit && p < nDataLength};
}

// The offset under the pointer while dragging, not yet limited to the data.
inline long long HitTestDragOffset(int x, int y, int nTopRow, bool bTextPane, ViewMetrics m) {
  return static_cast<long long>(HitRow(y, nTopRow, m.h)) * 16 + HitTestDragColumn(x, bTextPane, m.w);
}

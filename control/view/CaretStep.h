// The arithmetic of a keyboard caret move and of a selection change, free of
// the window: what the caret moves to, on which digit, how many rows the view
// scrolls, and which cells change their inversion.
#pragma once
#include <functional>

// The view as a caret move sees it.
struct CaretView {
  int nTopRow;
  int nMaxTopRow;
  int nVisibleRows;
  bool bPartialLastRow;  // the client height is not a multiple of the row height
};

struct CaretStep {
  // A selection collapsed to one of its ends: the view centres the target
  // when it is out of view instead of scrolling by rows; the digit is kept.
  bool bCollapse;
  int nTarget;
  bool bLowNibble;
  int nScroll;  // rows to scroll; the top row stays within 0 .. nMaxTopRow
};

// A move by n (±1 a digit or character, ±16 a row, ±16(R - 1) a page).
// isSecondByte tells whether a cell is a later byte of a character of two or
// more bytes; it is asked only in the text pane (empty: never).
CaretStep StepCaret(int n, bool bShift, int nAnchor, int nCaret, bool bLowNibble, bool bTextPane, int nDataLength,
                    const CaretView& view, const std::function<bool(int)>& isSecondByte);

struct SelRange {
  int nFrom, nTo;  // half-open
};
struct SelInversions {
  int nCount;
  SelRange ranges[2];
};

// The cells to invert so that the old selection [os, oe) as shown becomes the
// new one [ns, ne), within the visible offsets [t, u). Empty ranges are left out.
SelInversions SelectionDifference(int os, int oe, int ns, int ne, int t, int u);

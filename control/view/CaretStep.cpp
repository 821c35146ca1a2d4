#include "view/CaretStep.h"

#include <algorithm>
#include <cstdlib>

#include "view/ViewLayout.h"

CaretStep StepCaret(int n, bool bShift, int nAnchor, int nCaret, bool bLowNibble, bool bTextPane, int nDataLength,
                    const CaretView& view, const std::function<bool(int)>& isSecondByte) {
  const int N = nDataLength, R = view.nVisibleRows, top = view.nTopRow;
  const int mag = std::abs(n);
  if (!bShift && nAnchor != nCaret && mag == 1) {
    int target = n <= 0 ? std::min(nAnchor, nCaret) : std::max(nAnchor, nCaret);
    return {true, target, bLowNibble, 0};
  }

  int target;
  if (bTextPane) {
    target = std::clamp(nCaret + n, 0, N);
    // The caret never stands on a later byte of a character: it goes on in
    // the direction of the move to the character's start or past its end.
    if (isSecondByte)
      while (target > 0 && target < N && isSecondByte(target)) target += n <= 0 ? -1 : 1;
  } else {
    int p = nCaret;
    if (bShift || mag != 1) {
      bLowNibble = false;
      p = nCaret + n;
    } else if (n > 0) {
      if (nCaret < N) {
        p += bLowNibble ? 1 : 0;
        bLowNibble = !bLowNibble;
      }
    } else if (nCaret > 0) {
      p -= bLowNibble ? 0 : 1;
      bLowNibble = !bLowNibble;
    } else {
      bLowNibble = false;
    }
    target = p < 0 ? 0 : std::min(p, N);
  }

  int s;
  // The partial-row rule looks at the view as it will be: a line move keeps
  // the top row, a page moves it first.
  int topAfter = top;
  if (mag <= 16) {
    if (target < top * 16)
      s = target / 16 - top;
    else if (IsOffsetVisible(target, top, R))
      s = 0;
    else
      s = target / 16 - (top + R) + 1;
  } else {
    s = n / 16;
    if (s > 0)
      s = top >= view.nMaxTopRow ? 0 : std::min(s, view.nMaxTopRow - top);
    else if (s < 0)
      s = top <= 0 ? 0 : std::max(s, -top);
    topAfter = top + s;
  }
  if (view.bPartialLastRow && R > 1 && target / 16 - topAfter + 1 == R) ++s;
  // A page that ends on the last row would otherwise take the top row past it.
  s = std::clamp(s, -top, view.nMaxTopRow - top);
  return {false, target, bLowNibble, s};
}

SelInversions SelectionDifference(int os, int oe, int ns, int ne, int t, int u) {
  SelInversions r{0, {}};
  auto add = [&](int a, int b) {
    if (a < b) r.ranges[r.nCount++] = {a, b};
  };
  const int lo = std::min(os, ns), hi = std::max(oe, ne);
  if (!(lo < u && hi >= t)) return r;
  const int lo2 = std::max(lo, t), hi2 = std::min(hi, u);
  if (os >= hi2 || oe < lo2) {
    add(std::max(ns, lo2), std::min(hi2, ne));
  } else if (ns >= hi2 || ne < lo2) {
    add(std::max(os, lo2), std::min(hi2, oe));
  } else {
    auto clip = [&](int v) { return std::clamp(v, lo2, hi2); };
    const int os2 = clip(os), oe2 = clip(oe), ns2 = clip(ns), ne2 = clip(ne);
    // Overlapping selections differ only at their ends: from [4, 10) to [4, 14) the starts agree
    // and just [10, 14) is inverted.
    if (os2 < ne2 && ns2 < oe2) {
      add(std::min(os2, ns2), std::max(os2, ns2));
      add(std::min(oe2, ne2), std::max(oe2, ne2));
    } else {
      add(os2, oe2);
      add(ns2, ne2);
    }
  }
  return r;
}

// The classifications of the text pane's multi-byte encodings, kept in the
// high byte of each cell (the flags of view/SjisClass.h). The pane's code
// page chooses one. Each says how cells are classified forward, from where a
// change of the cells is to be classified again, and where a character is
// known to start from the bytes alone, so that a view far into the data is
// classified without going through everything before it.
#pragma once
#include "store/ByteBuffer.h"

struct CCellClassifier {
  UINT nCodePage;
  // Classifies whole characters from nFrom while nFrom <= nUpTo and nFrom is
  // inside the data, leaving nFrom behind the last one.
  void (*ClassifyForward)(CByteBuffer& buffer, int& nFrom, int nUpTo);
  // The first offset whose classification a change of the cells from s on
  // can change; it reads the flags before s, which must be current.
  int (*RestartPoint)(const CByteBuffer& buffer, int s);
  // The highest offset in [nFloor, p] where a character starts whatever lies
  // before it, or -1.
  int (*CharStartAtOrBefore)(const CByteBuffer& buffer, int p, int nFloor);
  // The length of the character that starts at p, from its bytes (1 when
  // they begin none): the cells after it may be stale, their flags tell
  // nothing.
  int (*CharLength)(const CByteBuffer& buffer, int p);
};

// The classification of a code page, or null when the pane has none for it.
const CCellClassifier* CellClassifierFor(UINT nCodePage);

// Finding byte sequences in the byte store. The store's blocks are scanned in
// place, a whole block at a time, so a search runs at the speed of memory
// however the edits have split the data.
#pragma once
#include <functional>
#include <vector>

#include "base/WinTypes.h"

class CByteBuffer;

// The first candidate p in [nFrom, nTo] (ascending) whose nLen bytes equal
// pPattern, or -1. Candidates are offsets with p + nLen <= the data length.
int FindForward(const CByteBuffer& buf, const BYTE* pPattern, int nLen, int nFrom, int nTo);
// The last such candidate in [nFrom, nTo] (the highest first), or -1.
int FindBackward(const CByteBuffer& buf, const BYTE* pPattern, int nLen, int nFrom, int nTo);

// Which matches count (a find that keeps to whole characters); an empty one
// takes every match. A match it refuses is passed over as a mismatch is.
using MatchFilter = std::function<bool(int)>;

// The circular order of the find command: downward from the end of the
// selection, upward from its start, wrapping once.
int FindCircular(const CByteBuffer& buf, const BYTE* pPattern, int nLen, BOOL bUpward, int nSelStart, int nSelEnd,
                 const MatchFilter& accept = nullptr);

// Whether the nLen bytes at nPos equal pPattern.
bool MatchesAt(const CByteBuffer& buf, int nPos, const BYTE* pPattern, int nLen);

// The matches a left-to-right replace-all meets in [nFirst, nLast]: no overlap,
// the scan resuming behind each match. Replacing nLen bytes by nNewLen makes
// the data grow by nNewLen - nLen each time; the scan stops before the first
// candidate at which one more replacement could pass nCeiling (bStopped then).
struct ReplaceScan {
  std::vector<int> matches;  // offsets in the original data
  bool bStopped = false;
};
ReplaceScan ScanForReplace(const CByteBuffer& buf, const BYTE* pPattern, int nLen, int nNewLen, int nFirst,
                           int nLast, int nCeiling, const MatchFilter& accept = nullptr);

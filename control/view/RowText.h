// What a row shows, cell by cell: the address column's text, a hexadecimal
// cell and the text pane's pieces. The painting draws exactly these, and a
// screen reader is told exactly these, so the two never differ.
#pragma once
#include <cstdio>
#include <cstring>

#include "view/SjisClass.h"

// The address column's text of the row starting at a: "%06X", or "------"
// from 0xFFFFF1 on (only the row at 16 MB).
inline void FormatAddress(long long a, char out[7]) {
  if (a < 0xFFFFF1)
    std::snprintf(out, 7, "%06X", static_cast<unsigned>(a));
  else
    std::strcpy(out, "------");
}

// The hexadecimal cell of offset i: "%02X " inside the data, three blanks
// (which erase the cell) beyond it.
inline void FormatHexCell(const CByteBuffer& buf, int i, int n, char cell[3]) {
  cell[0] = cell[1] = cell[2] = ' ';
  if (i >= n) return;
  const BYTE b = static_cast<BYTE>(buf.GetCell(i));
  cell[0] = "0123456789ABCDEF"[b >> 4];
  cell[1] = "0123456789ABCDEF"[b & 15];
}

// The text pane's piece that starts at offset dp: up to three code page 932
// bytes, how many cells it advances (two when wide), and the last offset it
// covers (dp + 1 for a double-byte character). A piece with no bytes is a
// cell beyond the data, only filled. In Shift-JIS mode the piece's cells are
// filled before it is drawn; in ANSI mode it is drawn as it is.
struct TextPiece {
  char bytes[3] = {};
  int len = 0;
  bool wide = false;
  int last = 0;
};

inline TextPiece TextPieceAt(const CByteBuffer& buf, int dp, int n, LONG enc) {
  TextPiece p;
  p.last = dp;
  if (dp >= n) {
    p.wide = dp % 16 == 15;
    return p;
  }
  if (enc > 0) {
    const BYTE b = static_cast<BYTE>(buf.GetCell(dp));
    p.bytes[p.len++] = SjisIsPrintable(b) ? static_cast<char>(b) : '.';
    if (dp % 16 == 15) p.bytes[p.len++] = ' ';
    return p;
  }
  const CELL cl = buf.GetCell(dp);
  const BYTE b = static_cast<BYTE>(cl);
  if (dp % 16 == 0 && (cl & kCellSecondByte)) {
    p.bytes[p.len++] = ' ';  // its first byte ended the row above
  } else if (cl & kCellNotPrintable) {
    p.bytes[p.len++] = '.';
  } else if ((cl & kCellFirstByte) && dp + 1 < n) {
    p.bytes[p.len++] = static_cast<char>(b);
    p.bytes[p.len++] = static_cast<char>(static_cast<BYTE>(buf.GetCell(dp + 1)));
    p.wide = true;
    ++p.last;
  } else {
    p.bytes[p.len++] = static_cast<char>(b);
  }
  if (p.last % 16 == 15) {
    if (p.len == 1) p.wide = true;
    p.bytes[p.len++] = ' ';
  }
  return p;
}

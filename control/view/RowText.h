// What a row shows, cell by cell: the address column's text, a hexadecimal
// cell and the text pane's pieces. The painting draws exactly these, and a
// screen reader is told exactly these, so the two never differ.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "view/MbcsClass.h"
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

// The text pane's piece at offset dp in the multi-byte mode of a code page
// other than 932 (EUC-JP, UTF-8), drawn as Unicode: the character's glyph
// (none for a blank), the cells the glyph takes (2 when wide), the cells the
// piece advances in its row (a character's bytes' cells as far as the row
// goes, and the cell right of column 15 when it reaches column 15), and the
// last offset it covers. A character of several bytes draws its glyph on its
// first cells; the rest of its cells, and its later bytes that begin a row,
// are blank. A byte that is no character shows ".", and so does a character
// with nothing to show (a control character).
struct CodePagePiece {
  char32_t ch = 0;
  int glyphCells = 1;
  int cells = 1;
  int last = 0;
  bool inData = true;

  // The piece's glyph in UTF-16 (a blank for none): how many units, 1 or 2.
  int Utf16(char16_t out[2]) const {
    const char32_t c = ch ? ch : U' ';
    if (c < 0x10000) {
      out[0] = static_cast<char16_t>(c);
      return 1;
    }
    out[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    return 2;
  }
};

inline CodePagePiece CodePagePieceAt(const CByteBuffer& buf, int dp, int n, UINT nCodePage) {
  CodePagePiece p;
  p.last = dp;
  const int col = dp % 16;
  if (dp >= n) {
    p.inData = false;
    p.cells = col == 15 ? 2 : 1;
    return p;
  }
  const CELL cl = buf.GetCell(dp);
  const BYTE b = static_cast<BYTE>(cl);
  if (cl & kCellSecondByte) {
    // Its character began before this cell.
  } else if (cl & kCellNotPrintable) {
    p.ch = '.';
  } else if (cl & kCellFirstByte) {
    const MbcsChar c = MbcsCharAt(buf, dp, nCodePage);
    const bool shown = c.ch >= 0x20 && !(c.ch >= 0x7F && c.ch <= 0x9F);
    p.ch = shown ? c.ch : '.';
    p.glyphCells = shown ? CharCellWidth(c.ch) : 1;
    p.last = dp + (c.len > 0 ? c.len : 1) - 1;
    p.cells = std::min(p.last, dp | 15) - dp + 1;
  } else {
    p.ch = b;
  }
  if (std::min(p.last, dp | 15) % 16 == 15) ++p.cells;
  return p;
}
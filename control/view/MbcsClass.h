// The classification of the text pane's other multi-byte code pages, EUC-JP
// (51932) and UTF-8 (65001), in the cell flags of view/SjisClass.h: a
// character of two or more bytes has the first-byte flag on its first cell
// and the second-byte flag on every cell after it; a byte that is no part of
// a character is marked not printable. Plain functions over the byte store,
// as the Shift-JIS ones, so that the editor, the find engine and tests share
// one definition.
//
// EUC-JP: ASCII; two bytes 0xA1-0xFE; 0x8E and a half-width katakana
// 0xA1-0xDF; 0x8F and two bytes 0xA1-0xFE (JIS X 0212).
// UTF-8: the sequences of two to four bytes the standard allows (no overlong
// forms, no surrogates, nothing past U+10FFFF).
// In both, ASCII 0x20-0x7E is printable and the other single bytes are not.
#pragma once
#include "base/CodePage.h"  // EucJpCharLength, Utf8CharLength: the characters' shapes
#include "store/ByteBuffer.h"

// Classifies whole characters from nFrom while nFrom <= nUpTo and nFrom is
// inside the data, leaving nFrom behind the last one.
void EucJpClassifyForward(CByteBuffer& buffer, int& nFrom, int nUpTo);
void Utf8ClassifyForward(CByteBuffer& buffer, int& nFrom, int nUpTo);

// The first offset whose classification a change of the cells from s on can
// change: the earliest character start of the few bytes before s whose first
// byte could begin a character reaching s, else s. It reads the flags before
// s, which must be current.
int EucJpRestartPoint(const CByteBuffer& buffer, int s);
int Utf8RestartPoint(const CByteBuffer& buffer, int s);

// The highest offset in [nFloor, p] where a character starts whatever lies
// before it, or -1: a byte that can be no character's later byte (EUC-JP:
// anything but 0xA1-0xFE; UTF-8: anything but 0x80-0xBF).
int EucJpCharStartAtOrBefore(const CByteBuffer& buffer, int p, int nFloor);
int Utf8CharStartAtOrBefore(const CByteBuffer& buffer, int p, int nFloor);

// The length of the character that the bytes at p begin (1 when none).
int EucJpCharLengthAt(const CByteBuffer& buffer, int p);
int Utf8CharLengthAt(const CByteBuffer& buffer, int p);

// The Unicode character of the classified character that starts at p (its
// cell has the first-byte flag), and its length in bytes; 0 when p starts no
// character of two or more bytes.
struct MbcsChar {
  char32_t ch = 0;
  int len = 0;
};
MbcsChar MbcsCharAt(const CByteBuffer& buffer, int p, UINT nCodePage);

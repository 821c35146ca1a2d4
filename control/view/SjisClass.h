// Shift-JIS classification of the data, kept in the high byte of each cell.
// Plain functions over the byte store, so that the editor window and the find
// engine share one definition and tests need no window.
#pragma once
#include "base/CodePage.h"
#include "store/ByteBuffer.h"

constexpr CELL kCellNotPrintable = 0x0200;
constexpr CELL kCellFirstByte = 0x0400;
constexpr CELL kCellSecondByte = 0x0800;
constexpr CELL kCellFlagMask = 0xFF00;

// Text encodings of the text pane; the control tests only zero and the sign.
enum TypTextEncode { ENCODE_SJIS = 0, ENCODE_ANSI = 1, ENCODE_NONE = -1 };

// ASCII 0x20-0x7E and the single-byte katakana and punctuation 0xA1-0xDF.
inline bool SjisIsPrintable(BYTE b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF); }
inline bool SjisIsFirstByte(BYTE b) { return IsCp932LeadByte(b); }
inline bool SjisIsSecondByte(BYTE b) { return IsCp932TrailByte(b); }

// Rewrites the cell(s) of the character at d and returns the step (1 or 2).
// In Shift-JIS mode a possible first byte followed by a possible second byte
// pairs; anything else stands alone, marked when not printable. In the other
// modes every byte stands alone.
int ClassifyCharAt(CByteBuffer& buffer, int d, int nTextEncode);

// Classifies from nFrom while nFrom <= nUpTo and nFrom < length, advancing nFrom.
void ClassifyForward(CByteBuffer& buffer, int& nFrom, int nUpTo, int nTextEncode);

// The first offset whose classification an edit at s can change: s, or s - 1
// when the byte before is a possible first byte not already paired backwards.
int ClassifyRestartPoint(const CByteBuffer& buffer, int s);

// The highest offset in [nFloor, p] where a character starts whatever the
// bytes further back are, or -1 when there is none: a byte that cannot be a
// second byte, or one behind a byte that cannot be a first byte, is never
// the second byte of a pair.
int SjisCharStartAtOrBefore(const CByteBuffer& buffer, int p, int nFloor);

// 2 when the bytes at p are a first and a second byte, else 1.
int SjisCharLength(const CByteBuffer& buffer, int p);

// The vector routine for long stretches of Shift-JIS: the widest the processor
// has, chosen at start-up; both give the same cells.
enum ClassifyKernel { CLASSIFY_PORTABLE, CLASSIFY_AVX512 };
ClassifyKernel BestClassifyKernel();
// Pins the routine (tests run each); false, with nothing changed, when the
// processor lacks it.
bool UseClassifyKernel(ClassifyKernel kernel);

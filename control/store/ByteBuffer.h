// The store of the edited data: up to 16,777,216 bytes held as 16-bit cells
// (the byte, and the text pane's display flags above it) in a row of up to 256
// blocks that share one movable memory block. Each block has 256 cells of
// slack so that most edits move only one block's tail.
#pragma once
#include "base/GlobalMem.h"
#include "base/Object.h"
#include "base/WinTypes.h"

class CFile;

typedef WORD CELL;

constexpr int kBlockCells = 0x10000;
constexpr int kBlockSlotCells = 0x10100;
constexpr int kMaxBlocks = 256;
constexpr int kMaxDataLength = 0x1000000;
constexpr int kShrinkLimit = 0xFF00;
constexpr int kLoadChunk = 0x10000;
constexpr int kSaveChunk = 1024;
// SaveFile writes whole save chunks, a block's worth at a time.
constexpr int kSaveRun = 64 * kSaveChunk;

// The notice shown when whole-data input is cut at the ceiling.
extern const char kTruncatedNotice[];

class CByteBuffer : public CObject {
 public:
  CByteBuffer();
  ~CByteBuffer() override;
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;

  int GetLength() const { return m_nLength; }
  // The block that holds nIndex (0..m_nLength); the end position belongs to
  // the last used block, a block's start to that block.
  int FindBlock(int nIndex) const;
  CELL GetCell(int nIndex) const;
  void SetCell(int nIndex, CELL cell);

  // Discards the contents and provides exactly nBlocks blocks (1..256; more
  // shows the truncation notice). FALSE when the memory cannot be had: the
  // buffer then keeps what it held.
  BOOL Reallocate(int nBlocks);
  // Enlarges the allocation to nBlocks, keeping the contents. FALSE when the
  // memory cannot be had; nothing changes then.
  BOOL Grow(int nBlocks);
  // Replaces everything by nLength bytes (flags 0), cut at the ceiling.
  BOOL Assign(const BYTE* pBytes, int nLength);
  // Copies the low bytes of [nStart, nStart + nCount) clipped to the data;
  // returns the number copied.
  int CopyOut(int nStart, int nCount, BYTE* pDest) const;
  // The bytes loaded, or -1. A read error after the first chunk keeps what
  // was read; the length query, the first read and the closing throw
  // CFileException.
  int LoadFile(LPCSTR szPath);
  // m_nLength, or -1. The file is written beside the target and put in its
  // place only when complete, so a failure never damages the existing file.
  int SaveFile(LPCSTR szPath);
  // The same for wide paths, which reach the file system as they are.
  int LoadFile(LPCWSTR szPath);
  int SaveFile(LPCWSTR szPath);
  // LoadFile's work once the file is open; SaveFile's writing.
  int LoadOpenFile(CFile& file);
  void WriteAll(CFile& file) const;
  // Replaces nDelete cells at nStart by the nInsert cells of pCells (flags
  // kept). nInsert, or -1 with nothing changed when the range ends past the
  // data, the result would pass the ceiling or memory runs out.
  int Replace(int nStart, const CELL* pCells, int nDelete, int nInsert);

  // Replaces nDelete cells at each of the nCount offsets pAt (ascending, the
  // ranges apart) by the same nInsert cells, as one change: the new length,
  // or -1 with nothing changed when a range ends past the data, the result
  // would pass the ceiling or memory runs out.
  int ReplaceEach(const int* pAt, int nCount, int nDelete, const CELL* pCells, int nInsert);

  // Length of block k per the block table.
  int BlockLength(int k) const;

  int m_nLength;
  HGLOBAL m_hMem;
  CELL* m_pCells;
  int m_blockStart[kMaxBlocks];
  CELL* m_blockCells[kMaxBlocks];
  int m_nCapacity;
  int m_nBlocks;

 private:
  void Repack(int nPos, int nDelete, int nInsert, const CELL* pCells);
  void SetBlockPointers();
  void ClearStartsFrom(int k);
};

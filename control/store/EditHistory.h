// The undo and redo memory of the editor: one record per change, a cursor
// between the undoable and the redoable ones, a count limit and a byte budget.
#pragma once
#include <memory>

#include "base/Object.h"
#include "base/PtrList.h"
#include "base/WinTypes.h"

// One recorded change. It owns its private copies of the removed and the
// inserted bytes, which go with it.
struct EditRecord {
 private:
  std::unique_ptr<BYTE[]> m_oldCopy, m_newCopy;  // before the views, which point into them

 public:
  EditRecord(int offset, int oldLen, int newLen, const BYTE* pOld, const BYTE* pNew);

  int nOffset;
  int nOldLen;
  int nNewLen;
  BYTE* pOldBytes;  // null when nOldLen is 0
  BYTE* pNewBytes;  // null when nNewLen is 0
};

class CEditHistory : public CObject {
 public:
  CEditHistory();
  ~CEditHistory() override;
  CEditHistory(const CEditHistory&) = delete;
  CEditHistory& operator=(const CEditHistory&) = delete;

  void SetLimits(unsigned short nMaxCount, int nBufSize);
  void Clear();
  void AddRecord(int nOffset, int nOldLen, int nNewLen, const BYTE* pOld, const BYTE* pNew);
  int GetUndoCount() const { return m_nCursor; }
  int GetRedoCount() const { return static_cast<int>(m_records.GetCount()) - m_nCursor; }
  // 0 with the record's fields handed out, 1 when there is nothing to take.
  // The bytes stay owned by the history.
  int PopUndo(int& nOffset, int& nOldLen, int& nNewLen, const BYTE*& pOldBytes);
  int PopRedo(int& nOffset, int& nOldLen, int& nNewLen, const BYTE*& pNewBytes);

  int GetCount() const { return static_cast<int>(m_records.GetCount()); }
  int MaxCount() const { return m_nMaxCount; }
  // The limit on the bytes the records hold; a record never reaches it.
  int ByteBudget() const { return m_nByteBudget; }
  int BytesUsed() const { return m_nBytesUsed; }
  // The nIndex-th record from the oldest, null beyond the last.
  const EditRecord* RecordAt(int nIndex) const;
  // How many of nNew records of nSize (> 0) bytes each, added one by one
  // behind the undoable records, the history would still hold afterwards.
  // *pAllKept is false when some of them would not stay; then none of the
  // records there now would stay either.
  int KeptOfAdded(int nNew, long long nSize, bool* pAllKept) const;

 private:
  void DropRecord(EditRecord* pRecord);
  void DropAll();

  unsigned short m_nMaxCount;
  int m_nByteBudget;
  int m_nBytesUsed;
  unsigned short m_nCursor;
  CPtrList m_records;
};

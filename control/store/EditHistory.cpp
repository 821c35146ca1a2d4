/*
 * Keeps the changes as records in a list, the oldest at the head, with a cursor that counts the
 * undoable ones; the records behind it are redoable. AddRecord discards the redoable records, then
 * the oldest ones until the new one fits both limits. PopUndo and PopRedo only move the cursor and
 * hand out pointers into the records. SetLimits has to come first, since the count limit starts at
 * 0 and then nothing is recorded.
 */
#include "store/EditHistory.h"

#include <cstring>
#include <deque>

namespace {
std::unique_ptr<BYTE[]> CopyOf(const BYTE* p, int n) {
  if (n <= 0) return nullptr;
  auto c = std::make_unique_for_overwrite<BYTE[]>(static_cast<size_t>(n));
  std::memcpy(c.get(), p, static_cast<size_t>(n));
  return c;
}
}  // namespace

EditRecord::EditRecord(int offset, int oldLen, int newLen, const BYTE* pOld, const BYTE* pNew)
    : m_oldCopy(CopyOf(pOld, oldLen)),
      m_newCopy(CopyOf(pNew, newLen)),
      nOffset(offset),
      nOldLen(oldLen),
      nNewLen(newLen),
      pOldBytes(m_oldCopy.get()),
      pNewBytes(m_newCopy.get()) {}

CEditHistory::CEditHistory() : m_nMaxCount(0), m_nByteBudget(0), m_nBytesUsed(0), m_nCursor(0) {}

CEditHistory::~CEditHistory() { DropAll(); }

void CEditHistory::DropRecord(EditRecord* pRecord) {
  // The sizes are read from the record, so the total is corrected before the delete.
  m_nBytesUsed -= pRecord->nOldLen + pRecord->nNewLen;
  delete pRecord;
}

void CEditHistory::DropAll() {
  while (!m_records.IsEmpty()) DropRecord(static_cast<EditRecord*>(m_records.RemoveHead()));
  m_nBytesUsed = 0;
  m_nCursor = 0;
}

void CEditHistory::SetLimits(unsigned short nMaxCount, int nBufSize) {
  DropAll();
  m_nMaxCount = nMaxCount;
  // Only the low 16 bits of the size survive the shift.
  m_nByteBudget = static_cast<int>(static_cast<unsigned>(nBufSize) << 16);
}

void CEditHistory::Clear() { DropAll(); }

void CEditHistory::AddRecord(int nOffset, int nOldLen, int nNewLen, const BYTE* pOld, const BYTE* pNew) {
  // Past this line the limit is at least 1, so a cursor that has reached it means there is a head
  // to remove.
  if (m_nMaxCount == 0) return;
  long long size = static_cast<long long>(nOldLen) + nNewLen;
  // With a limit of 3 and three undoable records, the oldest goes, the cursor becomes 2 and the
  // new record makes three again.
  if (m_nCursor + 1 > m_nMaxCount) {
    DropRecord(static_cast<EditRecord*>(m_records.RemoveHead()));
    m_nCursor = static_cast<unsigned short>(m_records.GetCount());
  }
  while (m_records.GetCount() > m_nCursor) DropRecord(static_cast<EditRecord*>(m_records.RemoveTail()));
  while (!m_records.IsEmpty() && m_nBytesUsed + size >= m_nByteBudget) {
    DropRecord(static_cast<EditRecord*>(m_records.RemoveHead()));
  }
  // Still true only when the list is empty and the record alone reaches the budget: with 65536
  // bytes, 65535 fit and 65536 do not. The change is then not recorded and the older ones are
  // gone.
  if (m_nBytesUsed + size >= m_nByteBudget) {
    m_nCursor = static_cast<unsigned short>(m_records.GetCount());
    return;
  }
  m_records.AddTail(new EditRecord(nOffset, nOldLen, nNewLen, pOld, pNew));
  m_nBytesUsed += static_cast<int>(size);
  m_nCursor = static_cast<unsigned short>(m_records.GetCount());
}

const EditRecord* CEditHistory::RecordAt(int nIndex) const {
  POSITION pos = m_records.FindIndex(nIndex);
  return pos ? static_cast<const EditRecord*>(m_records.GetAt(pos)) : nullptr;
}

int CEditHistory::PopUndo(int& nOffset, int& nOldLen, int& nNewLen, const BYTE*& pOldBytes) {
  if (m_nCursor == 0) return 1;
  const EditRecord* rec = RecordAt(m_nCursor - 1);
  nOffset = rec->nOffset;
  nOldLen = rec->nOldLen;
  nNewLen = rec->nNewLen;
  // The record becomes the first redoable one, so the pointer holds only until the next AddRecord,
  // Clear or SetLimits deletes it.
  pOldBytes = rec->pOldBytes;
  --m_nCursor;
  return 0;
}

int CEditHistory::PopRedo(int& nOffset, int& nOldLen, int& nNewLen, const BYTE*& pNewBytes) {
  if (GetRedoCount() <= 0) return 1;
  const EditRecord* rec = RecordAt(m_nCursor);
  nOffset = rec->nOffset;
  nOldLen = rec->nOldLen;
  nNewLen = rec->nNewLen;
  pNewBytes = rec->pNewBytes;
  ++m_nCursor;
  return 0;
}

// The count limit and the byte budget of AddRecord, played on the records'
// sizes alone.
int CEditHistory::KeptOfAdded(int nNew, long long nSize, bool* pAllKept) const {
  *pAllKept = true;
  if (m_nMaxCount == 0) return 0;
  std::deque<long long> kept;  // sizes; new records are marked negative
  long long bytes = 0;
  int i = 0;
  // Stops at the cursor, because AddRecord would discard the redoable records anyway.
  for (POSITION pos = m_records.GetHeadPosition(); pos && i < m_nCursor; ++i) {
    const auto* r = static_cast<const EditRecord*>(m_records.GetNext(pos));
    kept.push_back(static_cast<long long>(r->nOldLen) + r->nNewLen);
    bytes += kept.back();
  }
  int newKept = 0;
  auto dropHead = [&]() {
    long long s = kept.front();
    kept.pop_front();
    // The sign tells a new record from one held before, which is why nSize must be above 0.
    if (s < 0) {
      --newKept;
      *pAllKept = false;
      s = -s;
    }
    bytes -= s;
  };
  for (int n = 0; n < nNew; ++n) {
    // Once only new records are held, each addition leaves the history as
    // the one before it did: the rest of the additions change nothing more.
    const size_t sizeBefore = kept.size();
    const bool onlyNew = newKept == static_cast<int>(sizeBefore);
    if (static_cast<long long>(kept.size()) + 1 > m_nMaxCount) dropHead();
    while (!kept.empty() && bytes + nSize >= m_nByteBudget) dropHead();
    if (bytes + nSize >= m_nByteBudget) {
      *pAllKept = false;
      if (onlyNew && kept.size() == sizeBefore) break;
      continue;
    }
    kept.push_back(-nSize);
    bytes += nSize;
    ++newKept;
    // With a limit of 3 and 1000 additions that fit the budget, the fourth drops one new record
    // and adds another, so the loop ends there with 3.
    if (onlyNew && kept.size() == sizeBefore) break;
  }
  return newKept;
}

// CTolvarCtrl: the data methods and the editor's way of changing the data.
#include "shell/TolvarCtrl.h"

#include <algorithm>
#include <vector>

#include "ole/SafeArray.h"
#include "view/HexEditWnd.h"

BYTE* CTolvarCtrl::ByteArrayOf(const VARIANT& ByteArray, LONG* pnSize) {
  // Exactly an array of unsigned bytes by value; by reference does not count.
  if (ByteArray.vt != (VT_ARRAY | VT_UI1)) ThrowError(CTL_E_ILLEGALFUNCTIONCALL, kNotByteArrayText);
  SAFEARRAY* psa = ByteArray.parray;
  if (!psa) ThrowError(CTL_E_ILLEGALFUNCTIONCALL, kNotByteArrayText);
  UINT nDims = SafeArrayGetDim(psa);
  LONGLONG size = nDims ? SafeArrayGetElemsize(psa) : 0;
  for (UINT d = 1; d <= nDims && size; ++d) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(psa, d, &lo);
    SafeArrayGetUBound(psa, d, &hi);
    size *= static_cast<LONGLONG>(hi) - lo + 1;
    // No array we can be handed holds more than the data can; the count is
    // kept from overflowing the 32-bit results.
    size = std::min<LONGLONG>(size, 0x7FFFFFFF);
  }
  *pnSize = static_cast<LONG>(size);
  return static_cast<BYTE*>(psa->pvData);
}

LONG CTolvarCtrl::GetData(const VARIANT& ByteArray, LONG GetSize) {
  LONG nArray = 0;
  BYTE* p = ByteArrayOf(ByteArray, &nArray);
  LONG nLength = m_buffer.GetLength();
  LONG n = std::min({nArray, GetSize, nLength});
  LONG nCopied = n > 0 ? m_buffer.CopyOut(0, n, p) : 0;
  // Everything was read: the data counts as handed over.
  if (nCopied >= nLength) m_bModified = FALSE;
  return nCopied;
}

LONG CTolvarCtrl::GetSelData(const VARIANT& ByteArray) {
  LONG nArray = 0;
  BYTE* p = ByteArrayOf(ByteArray, &nArray);
  if (!m_pEdit) ThrowNoEditor();
  int nStart = m_pEdit->SelStart();
  LONG n = std::min<LONG>(nArray, m_pEdit->SelEnd() - nStart);
  return n > 0 ? m_buffer.CopyOut(nStart, n, p) : 0;
}

LONG CTolvarCtrl::SetSelData(const VARIANT& ByteArray, LONG SetSize) {
  LONG nArray = 0;
  BYTE* p = ByteArrayOf(ByteArray, &nArray);
  if (!m_pEdit) ThrowNoEditor();
  // A negative size takes nothing, as for SetData: the selection is deleted.
  LONG n = std::max<LONG>(0, std::min(nArray, SetSize));
  std::vector<CELL> cells(p, p + n);
  return m_pEdit->ReplaceSelection(cells.data(), static_cast<int>(n));
}

LONG CTolvarCtrl::SetData(const VARIANT& ByteArray, LONG SetSize) {
  LONG nArray = 0;
  BYTE* p = ByteArrayOf(ByteArray, &nArray);
  if (!m_pEdit) ThrowNoEditor();
  LONG n = std::max<LONG>(0, std::min(nArray, SetSize));
  m_buffer.Assign(n ? p : nullptr, n);
  NoteDataChange();
  m_bModified = FALSE;
  ResetEditor();
  return m_buffer.GetLength();
}

LONG CTolvarCtrl::LoadFrom(LPCWSTR strFile) {
  if (!m_pEdit) ThrowNoEditor();
  int nOldLength = m_buffer.GetLength();
  int nLoaded;
  try {
    nLoaded = m_buffer.LoadFile(strFile);
  } catch (...) {
    // The buffer may hold what came before the failure; the view must not
    // point past it.
    if (m_buffer.GetLength() != nOldLength) ResetAfterPartialLoad();
    throw;
  }
  if (nLoaded == -1) {
    if (m_buffer.GetLength() != nOldLength) ResetAfterPartialLoad();
    ThrowError(CTL_E_FILENOTFOUND, kFileOpenText);
  }
  NoteDataChange();
  m_bModified = FALSE;
  ResetEditor();
  return nLoaded;
}

void CTolvarCtrl::ResetAfterPartialLoad() {
  NoteDataChange();
  ResetEditor();
}

void CTolvarCtrl::ResetEditor() {
  m_pEdit->ResetView();
  if (m_pEdit->m_hWnd) m_pEdit->InvalidateRect(nullptr, TRUE);
}

LONG CTolvarCtrl::SaveAs(LPCWSTR strFile) {
  CWaitCursor wait;  // for the duration, ended on every way out
  if (m_buffer.SaveFile(strFile) == -1) ThrowError(CTL_E_PERMISSIONDENIED, kFileOpenText);
  m_bModified = FALSE;
  return m_buffer.GetLength();
}

LONG CTolvarCtrl::Select(LONG SelStart, LONG SelEnd) {
  if (!m_pEdit) ThrowNoEditor();
  return m_pEdit->SelectRange(SelStart, SelEnd);
}

int CTolvarCtrl::ReplaceData(int nStart, const CELL* pCells, int nDelete, int nInsert) {
  // Both flags are set even when the buffer refuses the change.
  m_bModified = TRUE;
  SetModifiedFlag(TRUE);
  int n = m_buffer.Replace(nStart, pCells, nDelete, nInsert);
  if (n >= 0 && (nDelete || nInsert)) NoteDataChange();
  return n;
}

int CTolvarCtrl::ReplaceDataEach(const int* pAt, int nCount, int nDelete, const CELL* pCells, int nInsert) {
  m_bModified = TRUE;
  SetModifiedFlag(TRUE);
  int n = m_buffer.ReplaceEach(pAt, nCount, nDelete, pCells, nInsert);
  if (n >= 0 && nCount > 0 && (nDelete || nInsert)) NoteDataChange();
  return n;
}

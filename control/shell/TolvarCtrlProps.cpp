// CTolvarCtrl: the display and behaviour properties.
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

const char kNotByteArrayText[] = "バッファはバイトの配列になっていません。";
const char kFileOpenText[] = "ファイルオープンできません。。";
const char kNoWindowText[] = "コントロールのウィンドウがまだ作成されていません。";
const char kBadCodePageText[] = "コードページには932、51932、65001のいずれかを指定してください。";

namespace {

// 16-bit values compared unsigned: above the limit (negative ones included)
// give the limit, zero gives one.
SHORT ClampCount(SHORT nValue, unsigned nMax) {
  // With a limit of 16, -1 reads as 65535 and gives 16, 0 gives 1, and 5 stays 5.
  unsigned u = static_cast<USHORT>(nValue);
  if (u > nMax) return static_cast<SHORT>(nMax);
  if (u == 0) return 1;
  return nValue;
}

}  // namespace

OLE_COLOR CTolvarCtrl::GetFixBackColor() { return m_fixBackColor; }
OLE_COLOR CTolvarCtrl::GetFixForeColor() { return m_fixForeColor; }
OLE_COLOR CTolvarCtrl::GetEditBackColor() { return m_editBackColor; }
OLE_COLOR CTolvarCtrl::GetEditForeColor() { return m_editForeColor; }
OLE_COLOR CTolvarCtrl::GetEditCurColor() { return m_editCurColor; }

// The value is stored before the repaint is asked for, since OnDraw and DrawAddresses take the
// colour from the member.
void CTolvarCtrl::SetFixBackColor(OLE_COLOR nNewValue) {
  m_fixBackColor = nNewValue;
  InvalidateControl();
  SetModifiedFlag();
}

void CTolvarCtrl::SetFixForeColor(OLE_COLOR nNewValue) {
  m_fixForeColor = nNewValue;
  InvalidateControl();
  SetModifiedFlag();
}

// The control's repaint is enough for the editor's colours too, because OnDraw invalidates the
// editor window at its end.
void CTolvarCtrl::SetEditBackColor(OLE_COLOR nNewValue) {
  m_editBackColor = nNewValue;
  InvalidateControl();
  SetModifiedFlag();
}

void CTolvarCtrl::SetEditForeColor(OLE_COLOR nNewValue) {
  m_editForeColor = nNewValue;
  InvalidateControl();
  SetModifiedFlag();
}

void CTolvarCtrl::SetEditCurColor(OLE_COLOR nNewValue) {
  m_editCurColor = nNewValue;
  InvalidateControl();
  SetModifiedFlag();
}

LPFONTDISP CTolvarCtrl::GetDispFont() { return m_dispFont.GetFontDispatch(); }

BOOL CTolvarCtrl::GetReadOnly() { return m_bReadOnly; }

// The repaint brings the mode indicator in the header up to date.
void CTolvarCtrl::SetReadOnly(BOOL bNewValue) {
  m_bReadOnly = bNewValue;
  InvalidateControl();
  SetModifiedFlag();
}

BOOL CTolvarCtrl::GetPopupMenu() { return m_bPopupMenu; }

void CTolvarCtrl::SetPopupMenu(BOOL bNewValue) {
  m_bPopupMenu = bNewValue;
  SetModifiedFlag();
}

SHORT CTolvarCtrl::GetUndoBufSize() { return static_cast<SHORT>(m_nUndoBufSize); }

void CTolvarCtrl::SetUndoBufSize(SHORT nNewValue) {
  // OnCreate passes this limit and m_nUndoMax to the editor it makes.
  m_nUndoBufSize = ClampCount(nNewValue, 16);
  SetModifiedFlag();
}

SHORT CTolvarCtrl::GetUndoMax() { return m_nUndoMax; }

void CTolvarCtrl::SetUndoMax(SHORT nNewValue) {
  m_nUndoMax = ClampCount(nNewValue, 256);
  SetModifiedFlag();
}

LONG CTolvarCtrl::GetTextEncode() { return m_nTextEncode; }

void CTolvarCtrl::SetTextEncode(LONG nNewValue) {
  if (nNewValue == m_nTextEncode) return;
  m_nTextEncode = nNewValue;
  if (m_pEdit) {
    if (nNewValue == ENCODE_SJIS) m_pEdit->ClassifyAgainAll();
    // The caret leaves the text pane when there is none.
    if (nNewValue < 0) {
      if (m_pEdit->m_hWnd)
        m_pEdit->SwitchPane();
      else
        m_pEdit->LeaveTextPane();
    }
  }
  InvalidateControl();
  SetModifiedFlag();
}

LONG CTolvarCtrl::GetTextCodePage() { return m_nTextCodePage; }

void CTolvarCtrl::SetTextCodePage(LONG nNewValue) {
  if (!IsTextCodePage(nNewValue)) ThrowError(CTL_E_INVALIDPROPERTYVALUE, kBadCodePageText);
  if (nNewValue == m_nTextCodePage) return;
  m_nTextCodePage = nNewValue;
  // Only the multi-byte mode reads the code page; its characters are others now.
  if (m_pEdit && m_nTextEncode == ENCODE_SJIS) {
    m_pEdit->ClassifyAgainAll();
    m_pEdit->KeepToCharacters();
  }
  InvalidateControl();
  SetModifiedFlag();
}

BOOL CTolvarCtrl::GetSearchWholeChars() { return m_bSearchWholeChars; }

void CTolvarCtrl::SetSearchWholeChars(BOOL bNewValue) {
  m_bSearchWholeChars = bNewValue;
  SetModifiedFlag();
}

// The run-mode getters answer from the editor's view; at design time they
// do not answer at all.
LONG CTolvarCtrl::GetSelStart() {
  if (!AmbientUserMode()) GetNotSupported();
  if (!m_pEdit) ThrowNoEditor();
  return m_pEdit->View().Anchor();
}

LONG CTolvarCtrl::GetSelEnd() {
  if (!AmbientUserMode()) GetNotSupported();
  if (!m_pEdit) ThrowNoEditor();
  return m_pEdit->View().Caret();
}

BOOL CTolvarCtrl::GetModified() {
  if (!AmbientUserMode()) GetNotSupported();
  // This flag is about the data: ReplaceData sets it, and SetData, LoadFrom, SaveAs and a GetData
  // that copies everything clear it.
  return m_bModified;
}

LONG CTolvarCtrl::GetDataLength() {
  if (!AmbientUserMode()) GetNotSupported();
  // Needs no editor, as the buffer belongs to the control.
  return m_buffer.GetLength();
}

// Does not return, so callers may use m_pEdit right after their test.
void CTolvarCtrl::ThrowNoEditor() { ThrowError(CTL_E_ILLEGALFUNCTIONCALL, kNoWindowText); }

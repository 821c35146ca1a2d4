// CHexEditWnd: state, creation, reset and message routing.
#include "view/HexEditWnd.h"

#include "commands/CommandTable.h"
#include "shell/TolvarCtrl.h"
#include "shell/TolvarModule.h"

CHexEditWnd::CHexEditWnd(CTolvarCtrl* pCtrl) : m_pCtrl(pCtrl) {}

CHexEditWnd::~CHexEditWnd() { ReleaseAccessible(); }

LPCSTR CHexEditWnd::GetClassName() { return HexEditClassName(); }

BOOL CHexEditWnd::CreateEditor(CWnd* pParent) {
  LPCSTR cls = GetClassName();
  if (!cls) return FALSE;
  return Create(cls, nullptr, kHexEditStyle, CRect(0, 0, 50, 50), pParent, kHexEditId);
}

void CHexEditWnd::SetUndoLimits(int nMax, int nBufSize) {
  m_history.SetLimits(static_cast<unsigned short>(nMax), nBufSize);
}

ViewMetrics CHexEditWnd::Metrics() const { return {m_pCtrl->m_nLineHeight, m_pCtrl->m_nCharWidth}; }

int CHexEditWnd::VisibleRows() const { return m_pCtrl->m_nVisibleRows; }

int CHexEditWnd::DataLength() const { return m_pCtrl->m_buffer.GetLength(); }

int CHexEditWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The empty selection at offset 0, high digit of the hexadecimal pane.
  m_view.Select(0, 0, DataLength());
  m_view.SetLowNibble(FALSE);
  UpdateCaret();
  m_view.MarkDrawn();
  return 0;
}

void CHexEditWnd::ResetView() {
  // Classified as it is shown: loading costs the rows in view, not the data.
  ClassifyAgainAll();
  m_mouse.Release();
  int n = DataLength();
  m_view.Reset(n);
  if (m_hWnd) SetScrollRange(SB_VERT, 0, (n + 1) / 16, TRUE);
  if (m_hWnd) {
    SetScrollPos(SB_VERT, 0, TRUE);
    // An empty range takes the bar away; the view always keeps it.
    if (!(GetStyle() & WS_VSCROLL)) ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
  }
  m_history.Clear();
}

LRESULT CHexEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    CDC* pDC = GetDC();
    OnPaint(pDC);
    ReleaseDC(pDC);
    // The default handling only validates the window.
    return DefWindowProc(message, wParam, lParam);
  }
  if (message == WM_NCPAINT) return DefWindowProc(message, wParam, lParam);
  if (message == WM_GETOBJECT) return OnGetObject(wParam, lParam);
  // Each message is a command, or part of one; the control tells what it changed.
  CTolvarCtrl::CEventBatch batch(m_pCtrl);
  return CWnd::WindowProc(message, wParam, lParam);
}

// The shortcut keys are the command table's: a key whose command cannot run
// is still swallowed; every other key is left to the container and then to
// the window's own handling.
BOOL CHexEditWnd::TranslateKey(UINT nChar, LPARAM lParam) {
  return TranslateCommandKey(EditorCommands(), *this, nChar, lParam);
}

// Characters are the editor's alone: the control consumes every one and the
// character handler types it.
BOOL CHexEditWnd::TranslateChar(UINT nChar, LPARAM lParam) {
  OnChar(nChar, LOWORD(lParam), HIWORD(lParam));
  return TRUE;
}

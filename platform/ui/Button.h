// CButton: a push button, check box or radio button.
#pragma once
#include "ui/WinDlg.h"
#include "ui/Wnd.h"

// Keeps no state of its own: each method sends a message to the control, so the window must exist
// before a call can have an effect.
class CButton : public CWnd {
 public:
  int GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
  void SetCheck(int nCheck) { ::SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
  UINT GetState() const { return static_cast<UINT>(::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0)); }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) {
    ::SendMessageA(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
  }
};

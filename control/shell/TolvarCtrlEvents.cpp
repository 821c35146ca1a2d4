// CTolvarCtrl: the events SelChange and Change, gathered per command or
// automation call and fired once when it ends.
#include "ole/InterfacePtr.h"
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

CTolvarCtrl::CEventBatch::CEventBatch(CTolvarCtrl* pCtrl, bool bOwnCommand) : m_pCtrl(pCtrl), m_bOwnCommand(bOwnCommand) {
  ++m_pCtrl->m_nBatchDepth;
}

CTolvarCtrl::CEventBatch::~CEventBatch() {
  if (--m_pCtrl->m_nBatchDepth == 0 || m_bOwnCommand) m_pCtrl->FirePendingEvents();
}

void CTolvarCtrl::ForgetEvents() {
  m_bDataChanged = FALSE;
  m_nToldAnchor = m_pEdit ? m_pEdit->View().Anchor() : 0;
  m_nToldCaret = m_pEdit ? m_pEdit->View().Caret() : 0;
}

void CTolvarCtrl::FirePendingEvents() {
  // What is told is taken as told before any sink runs, so that a sink's own
  // calls into the control tell only what they change themselves.
  const bool bChange = m_bDataChanged;
  bool bSelChange = false;
  if (m_pEdit && (m_pEdit->View().Anchor() != m_nToldAnchor || m_pEdit->View().Caret() != m_nToldCaret)) {
    m_nToldAnchor = m_pEdit->View().Anchor();
    m_nToldCaret = m_pEdit->View().Caret();
    bSelChange = true;
  }
  m_bDataChanged = FALSE;
  if (!bChange && !bSelChange) return;
  // A sink may let go of the control's last other reference.
  CInterfacePtr<IDispatch> keep = CInterfacePtr<IDispatch>::Share(this);
  if (bChange) FireEvent(eventidChange, EVENT_PARAM(VTS_NONE));
  if (bSelChange) FireEvent(eventidSelChange, EVENT_PARAM(VTS_NONE));
}

HRESULT CTolvarCtrl::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                            VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  CInterfacePtr<IDispatch> keep = CInterfacePtr<IDispatch>::Share(this);
  CEventBatch batch(this, true);
  return COleControl::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

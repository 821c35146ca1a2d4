// The control's commands for its container (IOleCommandTarget): the command
// map says which OLE commands stand for which of the control's own command
// ids, and the control says whether each can run now and runs it, by the
// same code as its own menu and keys.
#include "ole/OleControl.h"

namespace {

bool SameGroup(const GUID* a, const GUID* b) { return a == b || (a && b && *a == *b); }

}  // namespace

const AFX_OLECMDMAP_ENTRY* COleControl::GetCommandMap() const { return nullptr; }

BOOL COleControl::IsCommandEnabled(UINT) { return TRUE; }

void COleControl::OnExecCommand(UINT nID) { SendMessage(WM_COMMAND, nID, 0); }

HRESULT COleControl::XOleCommandTarget::QueryInterface(REFIID riid, void** ppv) {
  return m_pThis->QueryInterface(riid, ppv);
}
ULONG COleControl::XOleCommandTarget::AddRef() { return m_pThis->AddRef(); }
ULONG COleControl::XOleCommandTarget::Release() { return m_pThis->Release(); }

namespace {

// The entry for (group, id); pbKnownGroup tells whether the map has the
// group at all. The standard group is always known.
const AFX_OLECMDMAP_ENTRY* FindCommand(const AFX_OLECMDMAP_ENTRY* pMap, const GUID* pGroup, ULONG nCmdID,
                                       bool* pbKnownGroup) {
  *pbKnownGroup = pGroup == nullptr;
  for (const AFX_OLECMDMAP_ENTRY* e = pMap; e && e->nID != 0; ++e) {
    if (!SameGroup(e->pguid, pGroup)) continue;
    *pbKnownGroup = true;
    if (e->cmdID == nCmdID) return e;
  }
  return nullptr;
}

}  // namespace

HRESULT COleControl::XOleCommandTarget::QueryStatus(const GUID* pguidCmdGroup, ULONG cCmds, OLECMD prgCmds[],
                                                    OLECMDTEXT* pCmdText) {
  if (!prgCmds) return E_POINTER;
  const AFX_OLECMDMAP_ENTRY* pMap = m_pThis->GetCommandMap();
  bool bKnown = false;
  FindCommand(pMap, pguidCmdGroup, 0, &bKnown);
  if (!bKnown) return OLECMDERR_E_UNKNOWNGROUP;
  for (ULONG i = 0; i < cCmds; ++i) {
    const AFX_OLECMDMAP_ENTRY* e = FindCommand(pMap, pguidCmdGroup, prgCmds[i].cmdID, &bKnown);
    prgCmds[i].cmdf = 0;
    if (!e) continue;
    prgCmds[i].cmdf = OLECMDF_SUPPORTED;
    if (m_pThis->m_hWnd && m_pThis->IsCommandEnabled(e->nID)) prgCmds[i].cmdf |= OLECMDF_ENABLED;
  }
  // The commands have no texts of their own to give.
  if (pCmdText) {
    pCmdText->cwActual = 0;
    if (pCmdText->cwBuf) pCmdText->rgwz[0] = 0;
  }
  return S_OK;
}

HRESULT COleControl::XOleCommandTarget::Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt, VARIANT*,
                                             VARIANT*) {
  bool bKnown = false;
  const AFX_OLECMDMAP_ENTRY* e = FindCommand(m_pThis->GetCommandMap(), pguidCmdGroup, nCmdID, &bKnown);
  if (!bKnown) return OLECMDERR_E_UNKNOWNGROUP;
  if (!e) return OLECMDERR_E_NOTSUPPORTED;
  if (nCmdexecopt == OLECMDEXECOPT_SHOWHELP) return OLECMDERR_E_NOHELP;
  // A command that cannot run now does nothing, as its greyed menu item and
  // its swallowed key do.
  if (!m_pThis->m_hWnd || !m_pThis->IsCommandEnabled(e->nID)) return OLECMDERR_E_DISABLED;
  // The object stays while its command runs (a command may show a dialog,
  // during which the container could let go of it).
  m_pThis->AddRef();
  m_pThis->OnExecCommand(e->nID);
  m_pThis->Release();
  return S_OK;
}

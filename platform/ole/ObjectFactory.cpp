/*
 * Keeps the list of class factories of a control module and creates controls through them. Each
 * factory links itself into the module state on construction and unlinks itself on destruction;
 * AfxDllGetClassObjectOf searches that list by class id. Factory references, server locks and live
 * controls are counted in the same module state, which AfxDllCanUnloadNowOf reads.
 */
#include "ole/ObjectFactory.h"

#include "ole/OleControl.h"

COleObjectFactory::COleObjectFactory(REFCLSID clsid, PFNCREATEOBJECT pfnCreate, BOOL bMultiInstance,
                                     LPCSTR lpszProgID, AFX_MODULE_OLE_STATE* pModuleState)
    : m_clsid(clsid),
      m_pfnCreate(pfnCreate),
      m_bMultiInstance(bMultiInstance),
      m_strProgID(lpszProgID),
      m_pModuleState(pModuleState) {
  // Pushed at the front, so the factory constructed last is found first, also when two share a
  // class id.
  m_pNextFactory = pModuleState->pFirstFactory;
  pModuleState->pFirstFactory = this;
}

COleObjectFactory::~COleObjectFactory() {
  // pp points at the link leading to the current factory, so the head and later entries are
  // unlinked the same way.
  for (COleObjectFactory** pp = &m_pModuleState->pFirstFactory; *pp; pp = &(*pp)->m_pNextFactory)
    if (*pp == this) {
      *pp = m_pNextFactory;
      break;
    }
}

BOOL COleObjectFactory::UpdateRegistry(BOOL) { return FALSE; }

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister, AFX_MODULE_OLE_STATE* pModuleState) {
  BOOL ok = TRUE;
  // A failure does not stop the loop; the remaining factories still get their turn.
  for (COleObjectFactory* p = pModuleState->pFirstFactory; p; p = p->m_pNextFactory)
    if (!p->UpdateRegistry(bRegister)) ok = FALSE;
  return ok;
}

BOOL COleObjectFactory::RegisterAll(AFX_MODULE_OLE_STATE*) {
  // In-process modules hand out their factories through DllGetClassObject;
  // there is no running-object registration to make.
  return TRUE;
}

HRESULT COleObjectFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG COleObjectFactory::AddRef() {
  // Each reference also counts as a module lock. Release undoes both counts and deletes nothing,
  // since the factory is static.
  ++m_pModuleState->nLockCount;
  return ++m_cRef;
}

ULONG COleObjectFactory::Release() {
  --m_pModuleState->nLockCount;
  return --m_cRef;
}

HRESULT COleObjectFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  COleControl* p = nullptr;
  try {
    p = m_pfnCreate();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (!p) return E_OUTOFMEMORY;
  p->SetModuleState(m_pModuleState);
  // A new control starts with one reference. A successful query makes it two and the Release below
  // leaves the caller's one; after a failed query that Release destroys the control.
  HRESULT hr = p->QueryInterface(riid, ppvObject);
  p->Release();
  return hr;
}

HRESULT COleObjectFactory::LockServer(BOOL fLock) {
  if (fLock) ++m_pModuleState->nLockCount;
  else --m_pModuleState->nLockCount;
  return S_OK;
}

HRESULT AfxDllGetClassObjectOf(AFX_MODULE_OLE_STATE* pState, REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (COleObjectFactory* p = pState->pFirstFactory; p; p = p->GetNext())
    if (p->GetClassID() == rclsid) return p->QueryInterface(riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AfxDllCanUnloadNowOf(AFX_MODULE_OLE_STATE* pState) {
  return pState->nObjectCount == 0 && pState->nLockCount == 0 ? S_OK : S_FALSE;
}

BOOL COleControlModule::InitInstance() { return COleObjectFactory::RegisterAll(); }

int COleControlModule::ExitInstance() { return 0; }

// COleObjectFactory: the class factory of one control class, registered with
// its module when it is constructed (a static object of the module).
#pragma once
#include "base/String.h"
#include "ole/ControlModule.h"

class COleControl;

class COleObjectFactory : public IClassFactory {
 public:
  typedef COleControl* (*PFNCREATEOBJECT)();

  COleObjectFactory(REFCLSID clsid, PFNCREATEOBJECT pfnCreate, BOOL bMultiInstance, LPCSTR lpszProgID,
                    AFX_MODULE_OLE_STATE* pModuleState = AfxGetModuleOleState());
  virtual ~COleObjectFactory();
  COleObjectFactory(const COleObjectFactory&) = delete;
  COleObjectFactory& operator=(const COleObjectFactory&) = delete;

  REFCLSID GetClassID() const { return m_clsid; }
  LPCSTR GetProgID() const { return m_strProgID; }
  BOOL IsMultiInstance() const { return m_bMultiInstance; }
  COleObjectFactory* GetNext() const { return m_pNextFactory; }

  // Writes or removes the class's registry entries; the base knows none.
  virtual BOOL UpdateRegistry(BOOL bRegister);
  // Every factory of the module; FALSE when one of them fails.
  static BOOL UpdateRegistryAll(BOOL bRegister, AFX_MODULE_OLE_STATE* pModuleState = AfxGetModuleOleState());
  static BOOL RegisterAll(AFX_MODULE_OLE_STATE* pModuleState = AfxGetModuleOleState());

  // IClassFactory. The factory is a static object; its references and locks
  // keep the module loaded.
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  STDMETHOD(LockServer)(BOOL fLock) override;

 private:
  CLSID m_clsid;
  PFNCREATEOBJECT m_pfnCreate;
  BOOL m_bMultiInstance;
  CString m_strProgID;
  AFX_MODULE_OLE_STATE* m_pModuleState;
  COleObjectFactory* m_pNextFactory = nullptr;
  std::atomic<ULONG> m_cRef{0};
};

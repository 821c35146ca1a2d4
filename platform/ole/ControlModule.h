// The module side of controls: each module (a shared object that carries
// controls) has its own list of class factories and its own count of live
// objects and locks, answered by its DllGetClassObject and DllCanUnloadNow
// through AfxDllGetClassObject and AfxDllCanUnloadNow. The state is
// module-local: every module that includes this header gets its own.
#pragma once
#include <atomic>

#include "base/WinTypes.h"
#include "ole/Unknown.h"

class COleObjectFactory;

struct AFX_MODULE_OLE_STATE {
  COleObjectFactory* pFirstFactory = nullptr;
  std::atomic<LONG> nObjectCount{0};
  std::atomic<LONG> nLockCount{0};
};

TOLVAR_MODULE_LOCAL inline AFX_MODULE_OLE_STATE* AfxGetModuleOleState() {
  static AFX_MODULE_OLE_STATE s_state;
  return &s_state;
}

// The factory for rclsid among the module's factories; CLASS_E_CLASSNOTAVAILABLE
// when the module has none for it.
HRESULT AfxDllGetClassObjectOf(AFX_MODULE_OLE_STATE* pState, REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK when the module has no live objects and no locks, S_FALSE otherwise.
HRESULT AfxDllCanUnloadNowOf(AFX_MODULE_OLE_STATE* pState);

TOLVAR_MODULE_LOCAL inline HRESULT AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return AfxDllGetClassObjectOf(AfxGetModuleOleState(), rclsid, riid, ppv);
}
TOLVAR_MODULE_LOCAL inline HRESULT AfxDllCanUnloadNow() { return AfxDllCanUnloadNowOf(AfxGetModuleOleState()); }
TOLVAR_MODULE_LOCAL inline void AfxOleLockApp() { ++AfxGetModuleOleState()->nLockCount; }
TOLVAR_MODULE_LOCAL inline void AfxOleUnlockApp() { --AfxGetModuleOleState()->nLockCount; }

// The application object of a module of controls.
class COleControlModule {
 public:
  COleControlModule() = default;
  virtual ~COleControlModule() = default;
  // Registers the module's class factories; FALSE stops the module's start.
  virtual BOOL InitInstance();
  virtual int ExitInstance();
};

// Starts the module's application object when the module is loaded and ends
// it when the module is unloaded, as the original loader does when it
// attaches and detaches a module. Define one right after the application object.
class COleControlModuleLifetime {
 public:
  explicit COleControlModuleLifetime(COleControlModule& app) : m_app(app), m_bStarted(app.InitInstance()) {}
  ~COleControlModuleLifetime() {
    if (m_bStarted) m_app.ExitInstance();
  }
  BOOL IsStarted() const { return m_bStarted; }

 private:
  COleControlModule& m_app;
  BOOL m_bStarted;
};

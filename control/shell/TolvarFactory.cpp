// CTolvarCtrlFactory: what registration writes for the control class.
#include "shell/TolvarFactory.h"

#include "base/Module.h"
#include "ole/OleRegister.h"
#include "res/TolvarRes.h"
#include "shell/TolvarCtrl.h"

// Registering writes the control's resources, threading model, status bits and type library
// version under its class ID and ProgID; unregistering identifies the class by that same pair
// alone.
BOOL CTolvarCtrlFactory::UpdateRegistry(BOOL bRegister) {
  if (bRegister)
    return AfxOleRegisterControlClass(GetThisModuleHandle(), GetClassID(), GetProgID(), IDS_TOLVAR, IDB_TOLVAR,
                                      afxRegApartmentThreading, CTolvarCtrl::kMiscStatus, LIBID_TOLVARLib,
                                      kTolvarLibVerMajor, kTolvarLibVerMinor);
  return AfxOleUnregisterClass(GetClassID(), GetProgID());
}

// A control module of the test's own: a control with no members of its own
// and without the diagnostic interface, as a module of another build or
// another maker would be. The host must say so instead of reading its memory.
#include "ole/ControlModule.h"
#include "ole/ObjectFactory.h"
#include "ole/OleControl.h"

namespace {

// {32E1A1E3-0E58-49F5-82BC-71278BC6680B}
constexpr CLSID kBareClsid = {0x32E1A1E3, 0x0E58, 0x49F5, {0x82, 0xBC, 0x71, 0x27, 0x8B, 0xC6, 0x68, 0x0B}};

class CBareCtrl : public COleControl {
 public:
  const AFX_DISPMAP& GetDispatchMap() const override {
    static const AFX_DISPMAP s_map;
    return s_map;
  }
  STDMETHOD(GetClassID)(CLSID* pClassID) override {
    if (!pClassID) return E_POINTER;
    *pClassID = kBareClsid;
    return S_OK;
  }
};

COleControl* CreateBare() { return new CBareCtrl; }
COleObjectFactory g_factory(kBareClsid, &CreateBare, FALSE, "Bare.Ctrl.1");

}  // namespace

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) { return AfxDllGetClassObject(rclsid, riid, ppv); }

STDAPI DllCanUnloadNow() { return AfxDllCanUnloadNow(); }

// The control base through a small control of the test's own: argument
// order and coercion, errors with their help context, strings in code page
// 932, and a module's factory and object counts.
#include <gtest/gtest.h>

#include "ole/ObjectFactory.h"
#include "ole/OleControl.h"
#include "ole/OleVariant.h"

namespace {

const CLSID kDemoClsid = {0x1B2C3D4E, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// A control with two properties and two methods, reached by the dispatch ids 1 to 4 through
// Invoke.
class CDemoCtrl : public COleControl {
 public:
  STDMETHOD(GetClassID)(CLSID* p) override { return *p = kDemoClsid, S_OK; }
  const AFX_DISPMAP& GetDispatchMap() const override {
    using C = CDemoCtrl;
    // Built once, on the first call, and shared by all instances, so a reference to it can be
    // returned. Each entry gives the result type and the argument types, to which Invoke coerces
    // what the caller passes.
    static const AFX_DISPMAP map = {
        DispProperty("Value", 1, &C::GetValue, &C::SetValue, VT_I4),
        DispProperty("Text", 2, &C::GetText, &C::SetText, VT_BSTR),
        DispFunction("Sub", 3, &C::Sub, VT_I4, {VT_I4, VT_I2}),
        DispFunction("Fail", 4, &C::Fail, VT_EMPTY, {VT_I4}),
        StockEnabled(),
    };
    return map;
  }
  LONG GetValue() { return m_nValue; }
  void SetValue(LONG n) { m_nValue = n; }
  CString GetText() { return m_strText; }
  void SetText(LPCSTR psz) { m_strText = psz; }
  LONG Sub(LONG a, SHORT b) { return a - b; }
  void Fail(LONG nHelp) { ThrowError(CTL_E_INVALIDPROPERTYVALUE, "だめです", static_cast<UINT>(nHelp)); }

  LONG m_nValue = 0;
  CString m_strText;
};

COleControl* CreateDemo() { return new CDemoCtrl; }

// Arguments go in as rgvarg expects them, the last one first. A property put also needs its value
// named DISPID_PROPERTYPUT, which put adds. The variants are copied bit by bit and not freed here,
// so a string stays the caller's to clear.
HRESULT Call(IDispatch* p, DISPID id, WORD flags, std::vector<VARIANT> argsLastFirst, VARIANT* pResult,
             EXCEPINFO* pExcep = nullptr, bool put = false) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS dp = {argsLastFirst.empty() ? nullptr : argsLastFirst.data(), put ? &named : nullptr,
                   static_cast<UINT>(argsLastFirst.size()), put ? 1u : 0u};
  return p->Invoke(id, IID_NULL, 0, flags, &dp, pResult, pExcep, nullptr);
}

TEST(OleControl, ArgumentsArriveLastFirstAndAreCoerced) {
  CDemoCtrl* c = new CDemoCtrl;
  VARIANT r;
  VariantInit(&r);
  // Sub(10, 3): rgvarg[0] is the last argument.
  ASSERT_EQ(Call(c, 3, DISPATCH_METHOD, {COleVariant(3), COleVariant(10)}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 7);
  // 70000 is meant for the SHORT parameter, which ends at 32767, so the call fails instead of
  // cutting the number.
  EXPECT_EQ(Call(c, 3, DISPATCH_METHOD, {COleVariant(70000), COleVariant(10)}, &r), DISP_E_OVERFLOW);
  // A put by reference reaches the same setter as a plain put.
  EXPECT_EQ(Call(c, 1, DISPATCH_PROPERTYPUTREF, {COleVariant(5)}, &r, nullptr, true), S_OK);
  EXPECT_EQ(c->m_nValue, 5);
  // Reading this property takes no argument, so a surplus one is an error and is not ignored.
  EXPECT_EQ(Call(c, 1, DISPATCH_PROPERTYGET, {COleVariant(5)}, &r), DISP_E_BADPARAMCOUNT);
  c->Release();
}

TEST(OleControl, TextsCrossTheBoundaryInTheAnsiCodePage) {
  CDemoCtrl* c = new CDemoCtrl;
  VARIANT v, r;
  VariantInit(&v);
  VariantInit(&r);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"ﾊﾞｲﾄ配列");
  ASSERT_EQ(Call(c, 2, DISPATCH_PROPERTYPUT, {v}, &r, nullptr, true), S_OK);
  EXPECT_STREQ(c->m_strText, "ﾊﾞｲﾄ配列");
  ASSERT_EQ(Call(c, 2, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(BstrToUtf16(r.bstrVal), u"ﾊﾞｲﾄ配列");
  // The returned string belongs to the caller, as does the argument v, so both are cleared.
  VariantClear(&r);
  VariantClear(&v);
  c->Release();
}

TEST(OleControl, ThrowErrorFillsTheExceptionInfo) {
  CDemoCtrl* c = new CDemoCtrl;
  VARIANT r;
  VariantInit(&r);
  EXCEPINFO ei{};
  // 77 travels through Fail as the help context and must come out in dwHelpContext.
  ASSERT_EQ(Call(c, 4, DISPATCH_METHOD, {COleVariant(77)}, &r, &ei), DISP_E_EXCEPTION);
  EXPECT_EQ(ei.scode, CTL_E_INVALIDPROPERTYVALUE);
  EXPECT_STREQ(BstrToAnsi(ei.bstrDescription), "だめです");
  EXPECT_EQ(ei.dwHelpContext, 77u);
  EXPECT_EQ(r.vt, VT_EMPTY);
  // The strings in the exception info belong to the caller after the call and are freed here.
  ClearExcepInfo(&ei);
  // Without an EXCEPINFO the caller still learns that the member failed.
  EXPECT_EQ(Call(c, 4, DISPATCH_METHOD, {COleVariant(0)}, &r, nullptr), DISP_E_EXCEPTION);
  c->Release();
}

TEST(OleControl, WithoutASiteTheControlIsInRunMode) {
  CDemoCtrl* c = new CDemoCtrl;
  EXPECT_TRUE(c->AmbientUserMode());
  BOOL b = FALSE;
  // With no site there is nobody to ask, so the query itself fails; AmbientUserMode then answers
  // TRUE by itself.
  EXPECT_FALSE(c->GetAmbientProperty(DISPID_AMBIENT_USERMODE, VT_BOOL, &b));
  c->InvalidateControl();  // no window: nothing to do
  c->Release();
}

TEST(OleControl, ModuleCountsObjectsAndLocks) {
  // A state of the test's own keeps its counts apart from those of other modules.
  AFX_MODULE_OLE_STATE state;
  {
    // The factory enters itself in the state's list and leaves it when this block ends, which the
    // check after the block relies on.
    COleObjectFactory factory(kDemoClsid, &CreateDemo, FALSE, "Demo.Ctrl.1", &state);
    EXPECT_EQ(AfxDllCanUnloadNowOf(&state), S_OK);
    IClassFactory* f = nullptr;
    const CLSID other = {0x99, 0, 0, {0}};
    EXPECT_EQ(AfxDllGetClassObjectOf(&state, other, IID_IClassFactory, reinterpret_cast<void**>(&f)),
              CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(AfxDllGetClassObjectOf(&state, kDemoClsid, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
    IDispatch* obj = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&obj)), S_OK);
    f->Release();
    EXPECT_EQ(state.nObjectCount, 1);
    // One living object is enough to keep the module loaded; its release makes unloading possible
    // again.
    EXPECT_EQ(AfxDllCanUnloadNowOf(&state), S_FALSE);
    obj->Release();
    EXPECT_EQ(AfxDllCanUnloadNowOf(&state), S_OK);
    // A lock keeps the module loaded even with no object alive.
    f->LockServer(TRUE);
    EXPECT_EQ(AfxDllCanUnloadNowOf(&state), S_FALSE);
    f->LockServer(FALSE);
    EXPECT_EQ(AfxDllCanUnloadNowOf(&state), S_OK);
    EXPECT_STREQ(factory.GetProgID(), "Demo.Ctrl.1");
    EXPECT_FALSE(COleObjectFactory::UpdateRegistryAll(TRUE, &state));
  }
  EXPECT_EQ(state.pFirstFactory, nullptr);
}

TEST(OleControl, ObjectsConvertBetweenDispatchAndUnknown) {
  CDemoCtrl* c = new CDemoCtrl;
  VARIANT u, d;
  VariantInit(&u);
  VariantInit(&d);
  u.vt = VT_UNKNOWN;
  // u borrows c without adding a reference, so it must not be cleared; d receives a reference of
  // its own and is.
  u.punkVal = static_cast<IDispatch*>(c);
  ASSERT_EQ(VariantChangeType(&d, &u, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(d.pdispVal, static_cast<IDispatch*>(c));
  EXPECT_EQ(VariantChangeType(&d, &u, 0, VT_I4), DISP_E_TYPEMISMATCH);
  VariantClear(&d);
  c->Release();
}

}  // namespace

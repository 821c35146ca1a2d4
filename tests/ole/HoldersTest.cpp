// The automation holders: each value, string and reference they hold is
// given back exactly once, whichever way it leaves them.
#include <gtest/gtest.h>

#include "ole/BstrHolder.h"
#include "ole/InterfacePtr.h"
#include "ole/OleVariant.h"

namespace {

// Counts its references; it is never deleted, so a test reads the count last.
struct CCounted : IUnknown {
  int refs = 1;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid != IID_IUnknown) return E_NOINTERFACE;
    *ppv = this;
    ++refs;
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
};

TEST(InterfacePtr, HoldsOneReferenceWhicheverWayItComesAndGoes) {
  CCounted obj;
  {
    CInterfacePtr<IUnknown> a = CInterfacePtr<IUnknown>::Share(&obj);
    EXPECT_EQ(obj.refs, 2);
    CInterfacePtr<IUnknown> b = a;  // a copy adds one
    EXPECT_EQ(obj.refs, 3);
    CInterfacePtr<IUnknown> c = std::move(b);  // a move does not
    EXPECT_EQ(obj.refs, 3);
    EXPECT_EQ(b.Get(), nullptr);
    ASSERT_EQ(obj.QueryInterface(IID_IUnknown, c.Out()), S_OK);  // the old one goes first
    EXPECT_EQ(obj.refs, 3);
    IUnknown* raw = c.Detach();
    EXPECT_EQ(obj.refs, 3);
    c.Attach(raw);  // takes the reference back without adding one
    EXPECT_EQ(obj.refs, 3);
    a = c;
    EXPECT_EQ(obj.refs, 3);
  }
  EXPECT_EQ(obj.refs, 1);
}

TEST(BstrHolder, FreesWhatItHoldsAndGivesItUpOnDetach) {
  CBstrHolder s(u"名前");
  EXPECT_EQ(s.Length(), 2u);
  BSTR* out = &s;  // an out-parameter: what was held is freed first
  EXPECT_EQ(*out, nullptr);
  *out = SysAllocString(u"abc");
  EXPECT_EQ(BstrToUtf16(s), u"abc");
  CBstrHolder t = std::move(s);
  EXPECT_EQ(static_cast<BSTR>(s), nullptr);
  BSTR kept = t.Detach();
  EXPECT_EQ(BstrToUtf16(kept), u"abc");
  SysFreeString(kept);
}

TEST(OleVariant, MakesTheTypesItIsGivenAndCoercesOnlyOnSuccess) {
  struct Case {
    COleVariant v;
    VARTYPE vt;
  };
  Case cases[] = {{COleVariant(LONG(7)), VT_I4},          {COleVariant(LONG(5), VT_BOOL), VT_BOOL},
                  {COleVariant(SHORT(-2)), VT_I2},        {COleVariant(2.5), VT_R8},
                  {COleVariant("ＭＳ 明朝"), VT_BSTR}, {COleVariant(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR), VT_ERROR}};
  for (const Case& c : cases) EXPECT_EQ(c.v.vt, c.vt);
  EXPECT_EQ(cases[1].v.boolVal, VARIANT_TRUE);
  EXPECT_EQ(BstrToAnsi(cases[4].v.bstrVal), CString("ＭＳ 明朝"));

  COleVariant text("12x");
  EXPECT_TRUE(FAILED(text.ChangeType(VT_I4)));
  EXPECT_EQ(text.vt, VT_BSTR);  // unchanged
  COleVariant n("12");
  ASSERT_EQ(n.ChangeType(VT_I4), S_OK);
  EXPECT_EQ(n.lVal, 12);
}

TEST(OleVariant, CopiesAddAReferenceAndClearingGivesItBack) {
  CCounted obj;
  {
    VARIANT raw;
    VariantInit(&raw);
    raw.vt = VT_UNKNOWN;
    raw.punkVal = &obj;
    obj.AddRef();
    COleVariant owner;
    owner.Attach(raw);  // takes the reference; raw is left empty
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_EQ(obj.refs, 2);
    COleVariant copy = owner;
    EXPECT_EQ(obj.refs, 3);
    copy.Clear();
    EXPECT_EQ(obj.refs, 2);
    VARIANT given = owner.Detach();
    EXPECT_EQ(owner.vt, VT_EMPTY);
    EXPECT_EQ(obj.refs, 2);
    COleVariant again;
    again.Attach(given);
  }
  EXPECT_EQ(obj.refs, 1);
}

}  // namespace

// The property list from a type library that is not well formed: an alias
// that names itself (through any number of steps) is cut off, not followed
// until the stack runs out.
#include <gtest/gtest.h>

#include "PropertyModel.h"
#include "ole/TypeLib.h"

namespace {

// One type that is at once the dispatch interface (one property, "Loop") and
// the alias its property's type names, which names itself again.
class CLoopType : public ITypeInfo, public IDispatch {
 public:
  CLoopType() {
    m_attr.typekind = TKIND_ALIAS;
    m_attr.cVars = 1;
    m_attr.tdescAlias.vt = VT_USERDEFINED;
    m_attr.tdescAlias.hreftype = 7;
    m_var.memid = 1;
    m_var.varkind = VAR_DISPATCH;
    m_var.elemdescVar.tdesc.vt = VT_USERDEFINED;
    m_var.elemdescVar.tdesc.hreftype = 7;
  }
  int m_refs = 0;

  // IUnknown, for both faces.
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_refs); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--m_refs); }

  // ITypeInfo
  STDMETHODIMP GetTypeAttr(TYPEATTR** pp) override {
    *pp = &m_attr;
    return S_OK;
  }
  STDMETHODIMP GetFuncDesc(UINT, FUNCDESC**) override { return TYPE_E_ELEMENTNOTFOUND; }
  STDMETHODIMP GetVarDesc(UINT i, VARDESC** pp) override {
    if (i != 0) return TYPE_E_ELEMENTNOTFOUND;
    *pp = &m_var;
    return S_OK;
  }
  STDMETHODIMP GetNames(MEMBERID, BSTR*, UINT, UINT* pc) override {
    *pc = 0;
    return S_OK;
  }
  STDMETHODIMP GetRefTypeOfImplType(UINT, HREFTYPE*) override { return TYPE_E_ELEMENTNOTFOUND; }
  STDMETHODIMP GetImplTypeFlags(UINT, INT*) override { return TYPE_E_ELEMENTNOTFOUND; }
  STDMETHODIMP GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* pName, BSTR* pDoc, DWORD* pHelp, BSTR* pFile) override {
    if (pName) *pName = SysAllocString(memid == 1 ? u"Loop" : u"Circle");
    if (pDoc) *pDoc = nullptr;
    if (pHelp) *pHelp = 0;
    if (pFile) *pFile = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetRefTypeInfo(HREFTYPE, ITypeInfo** pp) override {
    AddRef();
    *pp = this;
    return S_OK;
  }
  STDMETHODIMP GetContainingTypeLib(ITypeLib**, UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR*) override {}
  STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC*) override {}
  STDMETHODIMP_(void) ReleaseVarDesc(VARDESC*) override {}

  // IDispatch: only the type information is asked for.
  STDMETHODIMP GetTypeInfoCount(UINT* pc) override {
    *pc = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** pp) override {
    AddRef();
    *pp = this;
    return S_OK;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  TYPEATTR m_attr{};
  VARDESC m_var{};
};

TEST(PropertyModel, AnAliasCycleIsCutOff) {
  CLoopType loop;
  std::vector<PropertyInfo> props;
  std::string err;
  ASSERT_TRUE(ReadProperties(static_cast<IDispatch*>(&loop), &props, &err)) << err;
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].name, "Loop");
  EXPECT_EQ(props[0].typeName, "Circle");
  EXPECT_EQ(props[0].kind, PropKind::Other);
  EXPECT_EQ(loop.m_refs, 0);  // every reference taken was given back
}

}  // namespace

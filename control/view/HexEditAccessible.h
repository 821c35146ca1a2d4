// CHexEditAccessible: the editor window as a screen reader is told it, the
// answer to WM_GETOBJECT. It is a text whose lines are the rows in view as
// they are painted (address, hexadecimal cells, text pane), with the caret
// offset at the caret's cell and the selection in the caret's pane; the
// character at a byte's cell is read as that byte (its offset, its value and
// its character in the text pane). It reads the editor afresh at every
// question, so it never goes stale, and answers nothing once the editor has
// let it go.
#pragma once
#include "ole/OleAcc.h"

class CHexEditWnd;

class CHexEditAccessible final : public IAccessible, public IAccessibleText {
 public:
  explicit CHexEditAccessible(CHexEditWnd* pEdit) : m_pEdit(pEdit) {}
  CHexEditAccessible(const CHexEditAccessible&) = delete;
  CHexEditAccessible& operator=(const CHexEditAccessible&) = delete;
  // The editor goes: later questions fail.
  void Disconnect() { m_pEdit = nullptr; }

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override;

  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  STDMETHOD(get_accName)(VARIANT varChild, BSTR* pszName) override;
  STDMETHOD(get_accValue)(VARIANT varChild, BSTR* pszValue) override;
  STDMETHOD(get_accDescription)(VARIANT varChild, BSTR* pszDescription) override;
  STDMETHOD(get_accRole)(VARIANT varChild, VARIANT* pvarRole) override;
  STDMETHOD(get_accState)(VARIANT varChild, VARIANT* pvarState) override;

  STDMETHOD(get_caretOffset)(long* offset) override;
  STDMETHOD(get_characterExtents)(long offset, IA2CoordinateType coordType, long* x, long* y, long* width,
                                  long* height) override;
  STDMETHOD(get_nSelections)(long* nSelections) override;
  STDMETHOD(get_selection)(long selectionIndex, long* startOffset, long* endOffset) override;
  STDMETHOD(get_text)(long startOffset, long endOffset, BSTR* text) override;
  STDMETHOD(get_textAtOffset)(long offset, IA2TextBoundaryType boundaryType, long* startOffset, long* endOffset,
                              BSTR* text) override;
  STDMETHOD(get_nCharacters)(long* nCharacters) override;

 private:
  ~CHexEditAccessible() = default;

  CHexEditWnd* m_pEdit;
  ULONG m_cRef = 1;
};

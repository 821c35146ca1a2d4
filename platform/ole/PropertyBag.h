// A property bag in memory: named values in the order they were written,
// and nested blocks for objects that save themselves into a bag (a font).
// Containers hand it to a control's IPersistPropertyBag; FormFile.h turns it
// into text and back.
#pragma once
#include <string>
#include <vector>

#include "ole/Persist.h"

class CPropertyBag final : public IPropertyBag {
 public:
  struct Entry {
    std::u16string name;
    VARIANT value;              // VT_EMPTY for a block
    CPropertyBag* pBlock;       // a nested block, or null
    CLSID clsidBlock;           // the class of the object saved in the block
  };

  // Created with one reference.
  static CPropertyBag* Create();

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(Read)(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override;
  STDMETHOD(Write)(LPCOLESTR pszPropName, VARIANT* pVar) override;

  const std::vector<Entry>& Entries() const { return m_entries; }
  // Adds or replaces a value (copied) or a block (referenced).
  HRESULT SetValue(const std::u16string& name, const VARIANT& value);
  void SetBlock(const std::u16string& name, CPropertyBag* pBlock, REFCLSID clsid);
  const Entry* Find(const std::u16string& name) const;
  void Clear();

 private:
  CPropertyBag() = default;
  ~CPropertyBag();
  Entry& Slot(const std::u16string& name);

  ULONG m_cRef = 1;
  std::vector<Entry> m_entries;
};

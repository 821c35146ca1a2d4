// Drives an automation object by member names, as a script host does: names
// through GetIDsOfNames, calls through Invoke with the arguments last first.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "base/CodePage.h"
#include "ole/Dispatch.h"
#include "ole/OleObject.h"
#include "ole/OleVariant.h"
#include "ole/SafeArray.h"

// A value to pass or read back, with the makers the tests use.
struct Var {
  COleVariant v;
  static Var I4(LONG n) { return Var{COleVariant(n)}; }
  static Var I2(SHORT n) { return Var{COleVariant(n)}; }
  // The type has to be given: COleVariant(LONG) alone, as in I4, makes an integer and not a
  // VT_BOOL.
  static Var Bool(bool b) { return Var{COleVariant(LONG(b), VT_BOOL)}; }
  static Var Str(const std::u16string& s) {
    Var r;
    r.v.vt = VT_BSTR;
    r.v.bstrVal = Utf16ToBstr(s);
    return r;
  }
  static Var Ansi(const std::string& s) { return Var{COleVariant(s.c_str())}; }
  // A one-dimensional array of vt with n elements.
  static Var Array(VARTYPE vt, ULONG n, LONG lbound = 0) {
    // The parameters run count then lower bound, while SafeArrayCreateVector takes the bound
    // first. Array(VT_UI1, 4, 1) has the indexes 1 to 4.
    Var r;
    r.v.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    r.v.parray = SafeArrayCreateVector(vt, lbound, n);
    return r;
  }
  static Var Dispatch(IDispatch* p) {
    Var r;
    r.v.vt = VT_DISPATCH;
    r.v.pdispVal = p;
    // The variant gives up one reference when it is cleared, so it needs one of its own; the
    // caller keeps the reference it came with. A null p makes a VT_DISPATCH holding nothing.
    if (p) p->AddRef();
    return r;
  }
  // Only for a Var made by Array. The pointer is to the first element whatever the lower bound is,
  // and lasts as long as the array does.
  BYTE* Bytes() const { return static_cast<BYTE*>(v.parray->pvData); }
};

// What a call answered.
struct Answer {
  HRESULT hr = S_OK;
  Var result;
  EXCEPINFO excep{};
  // Starts at a value no argument index has, since 0 is a real index: that of the last argument in
  // call order.
  UINT argErr = 0xFFFFFFFF;
  Answer() = default;
  // The destructor clears the strings in excep, so two copies would free the same strings twice.
  Answer(const Answer&) = delete;
  // excep is taken over bit by bit and then blanked in the source, which leaves the strings with
  // one owner. The result is copied, as o.result is an lvalue here.
  Answer(Answer&& o) noexcept : hr(o.hr), result(o.result), excep(o.excep), argErr(o.argErr) { o.excep = EXCEPINFO{}; }
  ~Answer() { ClearExcepInfo(&excep); }
  CString Description() const { return BstrToAnsi(excep.bstrDescription); }
};

class CDispDriver {
 public:
  // Takes no reference, so the object must outlive the driver.
  explicit CDispDriver(IDispatch* p) : m_p(p) {}

  DISPID Id(const std::u16string& name, HRESULT* phr = nullptr) const {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name.c_str())};
    // A lookup that fails without writing to id returns this start value, so callers must go by
    // the HRESULT and not by the id.
    DISPID id = 12345;
    HRESULT hr = m_p->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (phr) *phr = hr;
    return id;
  }
  Answer Get(const std::u16string& name) const { return Invoke(name, DISPATCH_PROPERTYGET, {}); }
  Answer Put(const std::u16string& name, const Var& value) const { return Invoke(name, DISPATCH_PROPERTYPUT, {value}); }
  // Arguments in call order.
  Answer Call(const std::u16string& name, std::vector<Var> args) const {
    // Both flags go together, as a script's call with a result does not tell a method from a
    // property with arguments.
    return Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args));
  }
  Answer Invoke(const std::u16string& name, WORD wFlags, std::vector<Var> args) const {
    Answer a;
    HRESULT hr;
    DISPID id = Id(name, &hr);
    // A name that is not found ends here: hr carries the lookup's error and Invoke is not reached.
    if (FAILED(hr)) {
      a.hr = hr;
      return a;
    }
    return InvokeId(id, wFlags, std::move(args));
  }
  Answer InvokeId(DISPID id, WORD wFlags, std::vector<Var> args) const {
    std::vector<const Var*> refs;
    // The pointers are into args, which stays alive and unchanged until InvokeRefs has returned.
    for (const Var& v : args) refs.push_back(&v);
    return InvokeRefs(id, wFlags, refs);
  }
  // The arguments themselves, not copies: an array the member fills is the caller's.
  Answer CallRefs(const std::u16string& name, const std::vector<const Var*>& args) const {
    Answer a;
    HRESULT hr;
    DISPID id = Id(name, &hr);
    if (FAILED(hr)) {
      a.hr = hr;
      return a;
    }
    return InvokeRefs(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
  }
  Answer InvokeRefs(DISPID id, WORD wFlags, const std::vector<const Var*>& args) const {
    Answer a;
    std::vector<VARIANT> rev;
    // Pushing a COleVariant into a vector of VARIANT copies the bare structure: strings and arrays
    // are shared, not duplicated, and rev frees nothing at the end. Arguments {a, b, c} become {c,
    // b, a}.
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back((*it)->v);
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS dp = {rev.empty() ? nullptr : rev.data(), nullptr, static_cast<UINT>(rev.size()), 0};
    // A property put must name its new value DISPID_PROPERTYPUT. Named arguments come first in the
    // array, and after the reversal the value, last in call order, is at index 0.
    if (wFlags & DISPATCH_PROPERTYPUT) {
      dp.rgdispidNamedArgs = &put;
      dp.cNamedArgs = 1;
    }
    a.hr = m_p->Invoke(id, IID_NULL, 0, wFlags, &dp, &a.result.v, &a.excep, &a.argErr);
    return a;
  }

 private:
  IDispatch* m_p;
};

// A container's site that answers the ambient UserMode (or nothing at all).
class CTestSite final : public IOleClientSite, public IDispatch {
 public:
  // -1: the site does not know UserMode.
  explicit CTestSite(int nUserMode) : m_nUserMode(nUserMode) {}
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    // Both bases derive from IUnknown, so the cast must choose one; it has to be the same one each
    // time, as COM compares objects by their IUnknown pointer.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IDispatch) *ppv = static_cast<IDispatch*>(this);
    else return *ppv = nullptr, E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  // Counts but does not delete: whoever created the site owns it, and m_cRef shows how many
  // references are still held.
  STDMETHOD_(ULONG, Release)() override { return --m_cRef; }
  STDMETHOD(SaveObject)() override { return S_OK; }
  STDMETHOD(ShowObject)() override { return S_OK; }
  STDMETHOD(OnShowWindow)(BOOL) override { return S_OK; }
  STDMETHOD(RequestNewObjectLayout)() override { return S_OK; }
  STDMETHOD(GetTypeInfoCount)(UINT* p) override { return *p = 0, S_OK; }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* pResult, EXCEPINFO*, UINT*) override {
    if (id != DISPID_AMBIENT_USERMODE || m_nUserMode < 0) return DISP_E_MEMBERNOTFOUND;
    pResult->vt = VT_BOOL;
    // 0 answers VARIANT_FALSE and any positive mode VARIANT_TRUE; negative modes have already left
    // with DISP_E_MEMBERNOTFOUND.
    pResult->boolVal = m_nUserMode ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  ULONG m_cRef = 1;

 private:
  int m_nUserMode;
};

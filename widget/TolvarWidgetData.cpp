// TolvarWidget: calls by member name, the control's errors, and the data
// methods with Qt types.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "TolvarWidget_p.h"
#include "base/CodePage.h"
#include "ole/Bstr.h"
#include "ole/SafeArray.h"

namespace {

// A byte array by value holding bytes, or the first n of an array to fill.
COleVariant ByteArray(const char* p, qsizetype n) {
  // A failed allocation returns the empty variant, so callers test parray. With a null p the array
  // is made but not written, ready for the control to fill.
  COleVariant v;
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(n));
  if (!psa) return v;
  if (p && n) std::memcpy(psa->pvData, p, static_cast<size_t>(n));
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = psa;
  return v;
}

COleVariant Path(const QString& path) {
  COleVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = Utf16ToBstr(path.toStdU16String());
  return v;
}

// What the control cannot take: more than its 32-bit counts hold.
constexpr qsizetype kMaxArray = 0x7FFFFFFF;

}  // namespace

// Get, Put and Call all end here. The control is found, the name becomes a DISPID, the arguments
// are turned round, and the outcome goes to m_error and m_nErrorCode. Success clears them, so
// after a call through a live control they describe that call alone. pResult is written only on
// success.
bool TolvarWidgetPrivate::Invoke(const char16_t* name, WORD wFlags, std::vector<VARIANT> args, COleVariant* pResult) {
  IDispatch* pDisp = Control();
  if (!pDisp) {
    // The reason the control was not made stays the last error.
    if (m_error.isEmpty()) Failed(QStringLiteral("there is no control"), E_UNEXPECTED);
    return false;
  }
  // Each name is looked up in the control once and its DISPID kept in m_ids. A failed lookup is
  // not kept, so the next call asks the control again.
  auto it = m_ids.find(name);
  if (it == m_ids.end()) {
    // GetIDsOfNames takes non-const strings but only reads them, hence the cast.
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = pDisp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
      Failed(QStringLiteral("the control has no member %1").arg(QString::fromStdU16String(name)), hr);
      return false;
    }
    it = m_ids.emplace(name, id).first;
  }
  // GetData(a, n) goes out as {n, a}. These are plain VARIANT structs, so the copies share the
  // caller's arrays, strings and objects and do not free them; the caller's variants must outlive
  // the call.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());  // automation passes them last first
  // A property put must name its value argument DISPID_PROPERTYPUT. Gets and methods pass no named
  // arguments.
  DISPID named = DISPID_PROPERTYPUT;
  const bool bPut = wFlags == DISPATCH_PROPERTYPUT;
  DISPPARAMS dp = {reversed.empty() ? nullptr : reversed.data(), bPut ? &named : nullptr,
                   static_cast<UINT>(reversed.size()), bPut ? 1u : 0u};
  EXCEPINFO excep{};
  COleVariant result;
  HRESULT hr = pDisp->Invoke(it->second, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &dp, &result, &excep, nullptr);
  // Only this result means that the control filled in excep. Text and code are copied out before
  // ClearExcepInfo frees the strings.
  if (hr == DISP_E_EXCEPTION) {
    QString text = excep.bstrDescription ? QString::fromStdU16String(BstrToUtf16(excep.bstrDescription)) : QString();
    qint32 code = excep.scode;
    ClearExcepInfo(&excep);
    Failed(text.isEmpty() ? QStringLiteral("the control raised an error") : text, code);
    return false;
  }
  // Other failures, such as a wrong argument type or count, bring no text from the control, so the
  // member name and the HRESULT have to do.
  if (FAILED(hr)) {
    Failed(QStringLiteral("%1 failed").arg(QString::fromStdU16String(name)), hr);
    return false;
  }
  if (pResult) *pResult = std::move(result);
  Succeeded();
  return true;
}

bool TolvarWidgetPrivate::Get(const char16_t* name, COleVariant* pResult) {
  return Invoke(name, DISPATCH_PROPERTYGET, {}, pResult);
}

bool TolvarWidgetPrivate::Put(const char16_t* name, const VARIANT& value) {
  return Invoke(name, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

bool TolvarWidgetPrivate::Call(const char16_t* name, std::vector<VARIANT> args, COleVariant* pResult) {
  return Invoke(name, DISPATCH_METHOD, std::move(args), pResult);
}

// Converting to VT_I4 lets one reader serve short, long and Boolean properties; an automation TRUE
// becomes -1, so flags are tested against 0, not 1. A failed Get also gives 0, but leaves m_error
// set, and data() tells the two apart by that.
LONG TolvarWidgetPrivate::GetLong(const char16_t* name) {
  COleVariant v, n;
  if (!Get(name, &v) || FAILED(n.ChangeType(VT_I4, &v))) return 0;
  return n.lVal;
}

void TolvarWidgetPrivate::Succeeded() {
  m_error.clear();
  m_nErrorCode = 0;
}

void TolvarWidgetPrivate::Failed(const QString& text, qint32 code) {
  m_error = text;
  m_nErrorCode = code;
}

// Asks for the length, makes an array of that size and has the control fill it. Any failure gives
// an empty array with the reason in the last error; empty data gives the same with no error.
QByteArray TolvarWidget::data() const {
  const LONG n = d->GetLong(u"DataLength");
  if (!d->m_error.isEmpty()) return {};
  COleVariant a = ByteArray(nullptr, n);
  COleVariant got;
  if (!a.parray) {
    d->Failed(QStringLiteral("out of memory"), E_OUTOFMEMORY);
    return {};
  }
  // The argument is a shallow copy of a, with the same parray, so what the control writes is found
  // in a afterwards.
  if (!d->Call(u"GetData", {a, COleVariant(n)}, &got)) return {};
  // The control returns how many bytes it wrote. The clamp keeps the copy inside the array: with n
  // = 100, a result of 120 copies 100 bytes and -1 copies none.
  QByteArray bytes(static_cast<const char*>(a.parray->pvData), std::clamp<LONG>(got.lVal, 0, n));
  d->FollowModified();
  return bytes;
}

bool TolvarWidget::setData(const QByteArray& bytes) {
  // This must come before the casts to ULONG and LONG below, which would cut a larger size short.
  if (bytes.size() > kMaxArray) {
    d->Failed(QStringLiteral("the data is larger than the control can take"), E_INVALIDARG);
    return false;
  }
  COleVariant a = ByteArray(bytes.constData(), bytes.size());
  if (!a.parray) {
    d->Failed(QStringLiteral("out of memory"), E_OUTOFMEMORY);
    return false;
  }
  bool ok = d->Call(u"SetData", {a, COleVariant(static_cast<LONG>(bytes.size()))}, nullptr);
  // Runs after a failed call too, so the widget's modified flag follows the control either way.
  d->FollowModified();
  return ok;
}

QByteArray TolvarWidget::selectedData() const {
  // The selection may run backwards: SelStart 40 and SelEnd 16 still give 24 bytes.
  const LONG n = std::abs(d->GetLong(u"SelEnd") - d->GetLong(u"SelStart"));
  if (!d->m_error.isEmpty() || n == 0) return {};
  COleVariant a = ByteArray(nullptr, n);
  COleVariant got;
  if (!a.parray) {
    d->Failed(QStringLiteral("out of memory"), E_OUTOFMEMORY);
    return {};
  }
  // No count goes along as it does with GetData; the array's own bounds carry n.
  if (!d->Call(u"GetSelData", {a}, &got)) return {};
  return QByteArray(static_cast<const char*>(a.parray->pvData), std::clamp<LONG>(got.lVal, 0, n));
}

bool TolvarWidget::setSelectedData(const QByteArray& bytes) {
  if (bytes.size() > kMaxArray) {
    d->Failed(QStringLiteral("the data is larger than the control can take"), E_INVALIDARG);
    return false;
  }
  COleVariant a = ByteArray(bytes.constData(), bytes.size());
  COleVariant got;
  // Without an array the call is skipped and ok is false; the next line then records the reason.
  bool ok = a.parray && d->Call(u"SetSelData", {a, COleVariant(static_cast<LONG>(bytes.size()))}, &got);
  if (!a.parray) d->Failed(QStringLiteral("out of memory"), E_OUTOFMEMORY);
  d->FollowModified();
  // -1: the result would pass 16 MiB, and the control has said so.
  if (ok && got.lVal < 0) {
    // The call itself went through, so Invoke cleared the last error; the refusal has to be
    // recorded here.
    d->Failed(QStringLiteral("the data would be larger than 16 MiB"), E_INVALIDARG);
    return false;
  }
  return ok;
}

bool TolvarWidget::loadFrom(const QString& path) {
  bool ok = d->Call(u"LoadFrom", {Path(path)}, nullptr);
  d->FollowModified();
  return ok;
}

bool TolvarWidget::saveAs(const QString& path) {
  bool ok = d->Call(u"SaveAs", {Path(path)}, nullptr);
  d->FollowModified();
  return ok;
}

// Both ends are cut to -1..0x7FFFFFFF before narrowing: 5000000000 becomes 2147483647, where a
// plain cast would give 705032704, and -5 becomes -1.
bool TolvarWidget::select(qint64 start, qint64 end) {
  // Beyond the 32-bit offsets is beyond the data: the control takes that as its end.
  auto clamp = [](qint64 v) { return static_cast<LONG>(std::clamp<qint64>(v, -1, 0x7FFFFFFF)); };
  return d->Call(u"Select", {COleVariant(clamp(start)), COleVariant(clamp(end))}, nullptr);
}

// The result is dropped; a failure can still be seen in the last error.
void TolvarWidget::aboutBox() { d->Call(u"AboutBox", {}, nullptr); }

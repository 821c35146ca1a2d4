// The standard font object.
#include "ole/Font.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "base/CodePage.h"

namespace {

// Implements a font as one reference-counted object that holds its values in a FontState. The same
// state is reached through typed IFont calls, late-bound IDispatch calls, a property bag and a
// binary stream. Setters check their value, store it and call Changed, which tells the registered
// sinks; the two Load methods build a separate state and swap it in whole with a single
// notification. This private interface id lets the free functions at the end and IsEqual recognise
// an object of this class behind an IFont pointer.
inline constexpr IID IID_FontObject = {0x6A1C2B61, 0x3F0D, 0x4E55, {0x9B, 0x1E, 0x54, 0x6F, 0x6C, 0x76, 0x61, 0x72}};

// The largest size a font takes, 16384 points, in ten-thousandths of a point.
constexpr LONGLONG kMaxSize = 16384LL * 10000;

// The complete value of a font, without identity or sinks, so that cloning, comparing and loading
// can work on plain copies. Bold has no field: it is derived from weight.
struct FontState {
  std::u16string name;
  LONGLONG size = 0;  // ten-thousandths of a point
  SHORT weight = FW_NORMAL;
  SHORT charset = 0;
  BOOL italic = FALSE, underline = FALSE, strike = FALSE;

  bool operator==(const FontState& o) const {
    // The flags are compared through ! so that any two nonzero values count as equal.
    return name == o.name && size == o.size && weight == o.weight && charset == o.charset &&
           !italic == !o.italic && !underline == !o.underline && !strike == !o.strike;
  }
};

// One automation property: the name used by scripts and bags, its id, and the type to which values
// are converted before they are stored.
struct NameId {
  const char16_t* name;
  DISPID id;
  VARTYPE vt;
};
// Drives name lookup, Invoke and both property bag methods. A new property also needs a case in
// Invoke, Get and Set, and a place in kBagOrder if it is to be saved.
const NameId kProps[] = {{u"Name", DISPID_FONT_NAME, VT_BSTR},       {u"Size", DISPID_FONT_SIZE, VT_CY},
                         {u"Bold", DISPID_FONT_BOLD, VT_BOOL},       {u"Italic", DISPID_FONT_ITALIC, VT_BOOL},
                         {u"Underline", DISPID_FONT_UNDER, VT_BOOL}, {u"Strikethrough", DISPID_FONT_STRIKE, VT_BOOL},
                         {u"Weight", DISPID_FONT_WEIGHT, VT_I2},     {u"Charset", DISPID_FONT_CHARSET, VT_I2}};

// Ignores case for the letters a to z only; other characters must match exactly, whatever the
// locale.
bool SameNoCase(const char16_t* a, LPCOLESTR b) {
  for (; *a && *b; ++a, ++b) {
    char16_t x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char16_t>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  // The loop ends when either string does; they are equal only if both ended, so "Bold" does not
  // match "Bol".
  return *a == *b;
}

// The order in which a font saves its properties into a bag.
const char16_t* const kBagOrder[] = {u"Name", u"Size", u"Charset", u"Weight", u"Underline", u"Italic", u"Strikethrough"};

// Created with one reference, which belongs to the creator, and deleted by the Release that drops
// the last one.
class CFontObject final : public IFont, public IDispatch, public IPersistPropertyBag, public IPersistStream {
 public:
  explicit CFontObject(const FontState& s) : m_s(s) {}

  // IUnknown
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Each base carries its own IUnknown, so identity is fixed on the IFont one. Both dispatch ids
    // lead to the same IDispatch.
    if (riid == IID_IUnknown || riid == IID_IFont) *ppv = static_cast<IFont*>(this);
    else if (riid == IID_IDispatch || riid == IID_IFontDisp) *ppv = static_cast<IDispatch*>(this);
    else if (riid == IID_IPersistPropertyBag) *ppv = static_cast<IPersistPropertyBag*>(this);
    else if (riid == IID_IPersistStream || riid == IID_IPersist) *ppv = static_cast<IPersistStream*>(this);
    else if (riid == IID_FontObject) *ppv = this;
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override {
    // The count is kept in a local because the object, and m_cRef with it, may be gone by the time
    // of the return.
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }

  // IFont
  STDMETHOD(get_Name)(BSTR* p) override { return p ? (*p = Utf16ToBstr(m_s.name), S_OK) : E_POINTER; }
  STDMETHOD(put_Name)(BSTR name) override {
    // An empty or null name is refused and the old one stays.
    if (SysStringLen(name) == 0) return CTL_E_INVALIDPROPERTYVALUE;
    m_s.name = BstrToUtf16(name);
    return Changed(DISPID_FONT_NAME);
  }
  STDMETHOD(get_Size)(CY* p) override { return p ? (p->int64 = m_s.size, S_OK) : E_POINTER; }
  STDMETHOD(put_Size)(CY size) override {
    // The size counts ten-thousandths of a point, so 8.25 points arrive as 82500. Zero and
    // negative sizes are refused here, though FontHeightFromSize accepts them.
    if (size.int64 <= 0 || size.int64 > kMaxSize) return CTL_E_INVALIDPROPERTYVALUE;
    m_s.size = size.int64;
    return Changed(DISPID_FONT_SIZE);
  }
  // Bold is read from the weight: 600 (FW_SEMIBOLD) and above count as bold.
  STDMETHOD(get_Bold)(BOOL* p) override { return p ? (*p = m_s.weight >= FW_SEMIBOLD, S_OK) : E_POINTER; }
  STDMETHOD(put_Bold)(BOOL b) override {
    // Setting Bold replaces the exact weight: a font of weight 300 given Bold = FALSE ends at 400.
    m_s.weight = b ? FW_BOLD : FW_NORMAL;
    return Changed(DISPID_FONT_BOLD);
  }
  STDMETHOD(get_Italic)(BOOL* p) override { return p ? (*p = m_s.italic, S_OK) : E_POINTER; }
  STDMETHOD(put_Italic)(BOOL b) override { return m_s.italic = b ? TRUE : FALSE, Changed(DISPID_FONT_ITALIC); }
  STDMETHOD(get_Underline)(BOOL* p) override { return p ? (*p = m_s.underline, S_OK) : E_POINTER; }
  STDMETHOD(put_Underline)(BOOL b) override { return m_s.underline = b ? TRUE : FALSE, Changed(DISPID_FONT_UNDER); }
  STDMETHOD(get_Strikethrough)(BOOL* p) override { return p ? (*p = m_s.strike, S_OK) : E_POINTER; }
  STDMETHOD(put_Strikethrough)(BOOL b) override { return m_s.strike = b ? TRUE : FALSE, Changed(DISPID_FONT_STRIKE); }
  STDMETHOD(get_Weight)(SHORT* p) override { return p ? (*p = m_s.weight, S_OK) : E_POINTER; }
  STDMETHOD(put_Weight)(SHORT w) override {
    if (w < 0 || w > 1000) return CTL_E_INVALIDPROPERTYVALUE;
    m_s.weight = w;
    return Changed(DISPID_FONT_WEIGHT);
  }
  STDMETHOD(get_Charset)(SHORT* p) override { return p ? (*p = m_s.charset, S_OK) : E_POINTER; }
  STDMETHOD(put_Charset)(SHORT c) override {
    if (c < 0 || c > 255) return CTL_E_INVALIDPROPERTYVALUE;
    m_s.charset = c;
    return Changed(DISPID_FONT_CHARSET);
  }
  // The copy has the same values but its own single reference and no sinks; later changes to
  // either font do not reach the other.
  STDMETHOD(Clone)(IFont** pp) override {
    if (!pp) return E_POINTER;
    *pp = new CFontObject(m_s);
    return S_OK;
  }
  STDMETHOD(IsEqual)(IFont* pOther) override {
    if (!pOther) return E_POINTER;
    CFontObject* o = nullptr;
    // A font of another implementation does not know the private id and is reported as different,
    // without comparing its properties.
    if (FAILED(pOther->QueryInterface(IID_FontObject, reinterpret_cast<void**>(&o)))) return S_FALSE;
    bool same = o->m_s == m_s;
    o->Release();
    return same ? S_OK : S_FALSE;
  }

  // IDispatch
  STDMETHOD(GetTypeInfoCount)(UINT* p) override { return p ? (*p = 0, S_OK) : E_POINTER; }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** pp) override {
    if (pp) *pp = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR* names, UINT cNames, LCID, DISPID* ids) override {
    if (!names || !ids || cNames == 0) return E_INVALIDARG;
    // Every id is set first, so the caller never reads an unset entry when the lookup fails.
    for (UINT i = 0; i < cNames; ++i) ids[i] = DISPID_UNKNOWN;
    for (const NameId& p : kProps)
      if (names[0] && SameNoCase(p.name, names[0])) ids[0] = p.id;
    // The properties have no named parameters, so a request with further names fails even when
    // ids[0] was found.
    return ids[0] == DISPID_UNKNOWN || cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
  }
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* pdp, VARIANT* pResult, EXCEPINFO*,
                    UINT* puArgErr) override {
    const NameId* prop = nullptr;
    for (const NameId& p : kProps)
      if (p.id == id) prop = &p;
    if (!prop) return DISP_E_MEMBERNOTFOUND;
    if (!pdp) return E_INVALIDARG;
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (pdp->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      // A put must carry its single value under the name DISPID_PROPERTYPUT.
      if (pdp->cNamedArgs != 1 || pdp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
      VARIANT v;
      VariantInit(&v);
      // The value is converted to the property's type in a local variant, leaving the caller's
      // argument alone. A VT_I4 of 12 for Size becomes a currency value with int64 120000, which
      // is 12 points.
      HRESULT hr = VariantChangeType(&v, &pdp->rgvarg[0], 0, prop->vt);
      if (FAILED(hr)) {
        if (puArgErr) *puArgErr = 0;
        return hr;
      }
      // The typed setters do the range checks and the notification, so a late-bound put behaves as
      // a direct call does.
      switch (id) {
        case DISPID_FONT_NAME: hr = put_Name(v.bstrVal); break;
        case DISPID_FONT_SIZE: hr = put_Size(v.cyVal); break;
        case DISPID_FONT_BOLD: hr = put_Bold(v.boolVal != 0); break;
        case DISPID_FONT_ITALIC: hr = put_Italic(v.boolVal != 0); break;
        case DISPID_FONT_UNDER: hr = put_Underline(v.boolVal != 0); break;
        case DISPID_FONT_STRIKE: hr = put_Strikethrough(v.boolVal != 0); break;
        case DISPID_FONT_WEIGHT: hr = put_Weight(v.iVal); break;
        case DISPID_FONT_CHARSET: hr = put_Charset(v.iVal); break;
      }
      // Frees the converted string of a Name put; put_Name has stored its own copy by then.
      VariantClear(&v);
      return hr;
    }
    // DISPATCH_METHOD is accepted as a read, since some callers cannot tell a property from a
    // method without arguments.
    if (!(wFlags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) return DISP_E_MEMBERNOTFOUND;
    if (pdp->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    if (!pResult) return S_OK;
    VariantClear(pResult);
    Get(id, pResult);
    return S_OK;
  }

  // IPersist
  STDMETHOD(GetClassID)(CLSID* p) override { return p ? (*p = CLSID_StdFont, S_OK) : E_POINTER; }

  // IPersistPropertyBag
  STDMETHOD(InitNew)() override { return S_OK; }
  STDMETHOD(Load)(IPropertyBag* pBag, IErrorLog* pLog) override {
    if (!pBag) return E_POINTER;
    // Starts from the current values, so a property missing from the bag keeps what the font had.
    FontState s = m_s;
    for (const NameId& p : kProps) {
      // Bold and Weight set the same field; Bold is considered after the loop, when it is known
      // whether the bag has a Weight.
      if (p.id == DISPID_FONT_BOLD) continue;
      VARIANT v;
      VariantInit(&v);
      // The type set before Read tells the bag which type is wanted; an answer of another type is
      // ignored.
      v.vt = p.vt;
      HRESULT hr = pBag->Read(p.name, &v, pLog);
      if (SUCCEEDED(hr) && v.vt == p.vt) Set(&s, p.id, v);
      VariantClear(&v);
    }
    // Bold is kept only by bags written with it alone.
    VARIANT b;
    VariantInit(&b);
    b.vt = VT_BOOL;
    VARIANT w;
    VariantInit(&w);
    w.vt = VT_I2;
    // Weight wins when both are present. A bag with Bold true and no Weight gives 700, and one
    // with neither leaves the weight unchanged.
    if (FAILED(pBag->Read(u"Weight", &w, pLog)) && SUCCEEDED(pBag->Read(u"Bold", &b, pLog)) && b.vt == VT_BOOL)
      s.weight = b.boolVal ? FW_BOLD : FW_NORMAL;
    VariantClear(&w);
    m_s = s;
    // One notification covers the whole load; DISPID_UNKNOWN tells the sinks that more than one
    // property may have changed.
    return Changed(DISPID_UNKNOWN);
  }
  STDMETHOD(Save)(IPropertyBag* pBag, BOOL, BOOL) override {
    if (!pBag) return E_POINTER;
    for (const char16_t* name : kBagOrder) {
      const NameId* prop = nullptr;
      for (const NameId& p : kProps)
        if (SameNoCase(p.name, name)) prop = &p;
      VARIANT v;
      VariantInit(&v);
      // The lookup by name finds an entry for each name in kBagOrder, which is why prop is used
      // without a null check; the names there must stay in kProps.
      Get(prop->id, &v);
      HRESULT hr = pBag->Write(name, &v);
      VariantClear(&v);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

  // IPersistStream: charset, flags, weight, size, name length and UTF-16 name, little-endian.
  STDMETHOD(IsDirty)() override { return S_OK; }
  STDMETHOD(Load)(IStream* pStm) override {
    if (!pStm) return E_POINTER;
    // The fixed part: byte 0 must be 1, then charset in 1-2, flags in 3, weight in 4-5, size in
    // 6-13 and name length in 14-15. Save must write the same layout.
    BYTE head[16];
    ULONG got = 0;
    if (FAILED(pStm->Read(head, sizeof head, &got)) || got != sizeof head || head[0] != 1) return STG_E_READFAULT;
    FontState s;
    s.charset = static_cast<SHORT>(head[1] | head[2] << 8);
    // The flag bits match those in Save: 2 italic, 4 underline, 8 strikethrough. Bold has none,
    // because the weight carries it.
    s.italic = (head[3] & 2) != 0;
    s.underline = (head[3] & 4) != 0;
    s.strike = (head[3] & 8) != 0;
    s.weight = static_cast<SHORT>(head[4] | head[5] << 8);
    ULONGLONG size = 0;
    for (int i = 0; i < 8; ++i) size |= static_cast<ULONGLONG>(head[6 + i]) << (8 * i);
    s.size = static_cast<LONGLONG>(size);
    // Counts UTF-16 units, not bytes; each takes two bytes in the stream.
    UINT len = head[14] | head[15] << 8;
    std::u16string name(len, u'\0');
    for (UINT i = 0; i < len; ++i) {
      BYTE c[2];
      if (FAILED(pStm->Read(c, 2, &got)) || got != 2) return STG_E_READFAULT;
      name[i] = static_cast<char16_t>(c[0] | c[1] << 8);
    }
    // Unlike the bag, where a bad number is passed over, one number out of range rejects the whole
    // stream. The check comes before m_s is assigned, so a failed load leaves the font as it was.
    if (s.size <= 0 || s.size > kMaxSize || s.weight < 0 || s.weight > 1000 || s.charset < 0 || s.charset > 255)
      return STG_E_READFAULT;
    s.name = name;
    m_s = s;
    return Changed(DISPID_UNKNOWN);
  }
  STDMETHOD(Save)(IStream* pStm, BOOL) override {
    if (!pStm) return E_POINTER;
    // The length field has two bytes, so a longer name could not be read back.
    if (m_s.name.size() > 0xFFFF) return E_INVALIDARG;
    std::string b;
    // Appends the low n bytes of v, lowest first: put(700, 2) adds BC 02.
    auto put = [&b](ULONGLONG v, int n) {
      for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(1, 1);
    put(static_cast<USHORT>(m_s.charset), 2);
    put((m_s.italic ? 2 : 0) | (m_s.underline ? 4 : 0) | (m_s.strike ? 8 : 0), 1);
    put(static_cast<USHORT>(m_s.weight), 2);
    put(static_cast<ULONGLONG>(m_s.size), 8);
    put(m_s.name.size(), 2);
    for (char16_t c : m_s.name) put(c, 2);
    ULONG written = 0;
    HRESULT hr = pStm->Write(b.data(), static_cast<ULONG>(b.size()), &written);
    if (FAILED(hr)) return hr;
    // A stream may accept fewer bytes and still report success, so the count is checked as well.
    return written == b.size() ? S_OK : STG_E_WRITEFAULT;
  }
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* p) override {
    if (!p) return E_POINTER;
    // 16 bytes of fixed part and two for each name unit: "Tahoma" takes 16 + 12 = 28.
    p->QuadPart = 16 + 2 * m_s.name.size();
    return S_OK;
  }

  // Holds a reference on the sink until Unadvise or the end of the font. The same sink may be
  // registered twice; each registration has its own cookie and is told separately.
  DWORD Advise(IPropertyNotifySink* pSink) {
    pSink->AddRef();
    DWORD cookie = ++m_nextCookie;
    m_sinks[cookie] = pSink;
    return cookie;
  }
  HRESULT Unadvise(DWORD cookie) {
    auto it = m_sinks.find(cookie);
    if (it == m_sinks.end()) return E_INVALIDARG;
    it->second->Release();
    m_sinks.erase(it);
    return S_OK;
  }

 private:
  // Private, so that the object ends only through Release. Sinks still registered give up their
  // references here.
  ~CFontObject() {
    for (auto& s : m_sinks) s.second->Release();
  }

  HRESULT Changed(DISPID id) {
    // A sink may unadvise while it is told; work on a copy.
    std::map<DWORD, IPropertyNotifySink*> sinks = m_sinks;
    // All the copied sinks are referenced before the first one is told, so a sink removed by an
    // earlier one's callback is still alive when its turn comes. It is told this once more.
    for (auto& s : sinks) s.second->AddRef();
    for (auto& s : sinks) {
      s.second->OnChanged(id);
      s.second->Release();
    }
    return S_OK;
  }

  // Overwrites the variant without clearing it, so the caller passes an empty one. Name is a newly
  // allocated string that the caller frees with VariantClear.
  void Get(DISPID id, VARIANT* v) const {
    switch (id) {
      case DISPID_FONT_NAME: v->vt = VT_BSTR; v->bstrVal = Utf16ToBstr(m_s.name); break;
      case DISPID_FONT_SIZE: v->vt = VT_CY; v->cyVal.int64 = m_s.size; break;
      case DISPID_FONT_BOLD: v->vt = VT_BOOL; v->boolVal = m_s.weight >= FW_SEMIBOLD ? VARIANT_TRUE : VARIANT_FALSE; break;
      case DISPID_FONT_ITALIC: v->vt = VT_BOOL; v->boolVal = m_s.italic ? VARIANT_TRUE : VARIANT_FALSE; break;
      case DISPID_FONT_UNDER: v->vt = VT_BOOL; v->boolVal = m_s.underline ? VARIANT_TRUE : VARIANT_FALSE; break;
      case DISPID_FONT_STRIKE: v->vt = VT_BOOL; v->boolVal = m_s.strike ? VARIANT_TRUE : VARIANT_FALSE; break;
      case DISPID_FONT_WEIGHT: v->vt = VT_I2; v->iVal = m_s.weight; break;
      case DISPID_FONT_CHARSET: v->vt = VT_I2; v->iVal = m_s.charset; break;
    }
  }

  // A loaded value out of range keeps what the font had.
  static void Set(FontState* s, DISPID id, const VARIANT& v) {
    switch (id) {
      case DISPID_FONT_NAME: s->name = BstrToUtf16(v.bstrVal); break;
      case DISPID_FONT_SIZE: if (v.cyVal.int64 > 0 && v.cyVal.int64 <= kMaxSize) s->size = v.cyVal.int64; break;
      case DISPID_FONT_ITALIC: s->italic = v.boolVal != 0; break;
      case DISPID_FONT_UNDER: s->underline = v.boolVal != 0; break;
      case DISPID_FONT_STRIKE: s->strike = v.boolVal != 0; break;
      case DISPID_FONT_WEIGHT: if (v.iVal >= 0 && v.iVal <= 1000) s->weight = v.iVal; break;
      case DISPID_FONT_CHARSET: if (v.iVal >= 0 && v.iVal <= 255) s->charset = v.iVal; break;
    }
  }

  std::atomic<ULONG> m_cRef{1};
  FontState m_s;
  std::map<DWORD, IPropertyNotifySink*> m_sinks;
  // Incremented before use, so the first cookie is 1.
  DWORD m_nextCookie = 0;
};

// Null for a null pointer or a font of another implementation. Otherwise the result carries a
// reference that the caller must release.
CFontObject* FontObjectOf(IFont* p) {
  CFontObject* o = nullptr;
  if (!p || FAILED(p->QueryInterface(IID_FontObject, reinterpret_cast<void**>(&o)))) return nullptr;
  return o;
}

}  // namespace

HRESULT OleCreateFontIndirect(LPFONTDESC d, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!d) return E_POINTER;
  FontState s;
  // The name is copied, so the descriptor need not outlive the call; a null name leaves it empty.
  if (d->lpstrName) s.name = d->lpstrName;
  s.size = d->cySize.int64;
  s.weight = d->sWeight;
  s.charset = d->sCharset;
  s.italic = d->fItalic ? TRUE : FALSE;
  s.underline = d->fUnderline ? TRUE : FALSE;
  s.strike = d->fStrikethrough ? TRUE : FALSE;
  auto* f = new CFontObject(s);
  // The new object starts with one reference and the query adds the caller's. Releasing the first
  // leaves the caller as sole owner, or deletes the font when riid is not supported and *ppv stays
  // null.
  HRESULT hr = static_cast<IFont*>(f)->QueryInterface(riid, ppv);
  static_cast<IFont*>(f)->Release();
  return hr;
}

HRESULT AdviseFontChanges(IFont* pFont, IPropertyNotifySink* pSink, DWORD* pdwCookie) {
  if (!pSink || !pdwCookie) return E_POINTER;
  CFontObject* o = FontObjectOf(pFont);
  if (!o) return E_NOINTERFACE;
  *pdwCookie = o->Advise(pSink);
  // Drops only the reference taken by FontObjectOf; the sink's registration stays with the font.
  static_cast<IFont*>(o)->Release();
  return S_OK;
}

HRESULT UnadviseFontChanges(IFont* pFont, DWORD dwCookie) {
  CFontObject* o = FontObjectOf(pFont);
  if (!o) return E_NOINTERFACE;
  // An unknown cookie gives E_INVALIDARG, and a second call with the same cookie does too.
  HRESULT hr = o->Unadvise(dwCookie);
  static_cast<IFont*>(o)->Release();
  return hr;
}

LONG FontHeightFromSize(CY cySize) {
  // points × 96 / 72, the size counting ten-thousandths of a point; a size
  // given beyond what a font takes gives the height of the largest.
  LONGLONG size = std::clamp(cySize.int64, -kMaxSize, kMaxSize);
  // 64-bit arithmetic is needed: the largest size times 96 is 15,728,640,000, beyond a 32-bit
  // LONG.
  LONGLONG num = size * 96;
  LONGLONG den = 72LL * 10000;
  // Adding half the divisor, with the sign of the number, rounds to the nearest pixel, as integer
  // division cuts toward zero. For 10 points: 100000 × 96 = 9600000, plus 360000, divided by
  // 720000 gives 13.
  LONGLONG q = (num >= 0 ? num + den / 2 : num - den / 2) / den;
  // A negative height asks the font mapper for a character height rather than a cell height, so 10
  // points return -13.
  return -static_cast<LONG>(q);
}

// The control's properties from a property bag: the input describes a bag
// (entries of the exchange's names and the font's, or of any name, with
// values of every type a form holds, and nested blocks). Whatever loads
// saves a bag that loads to the same bag again.
#include <cstring>

#include "FuzzSupport.h"
#include "base/CodePage.h"
#include "ole/PropertyBag.h"
#include "shell/TolvarCtrl.h"

namespace {

// Name picks from these by an index modulo the array's size, so adding or reordering names changes
// what a stored input means.
const char16_t* const kNames[] = {u"_Version",  u"_ExtentX",      u"_ExtentY",     u"BorderStyle",  u"Enabled",
                                  u"FixBackColor", u"FixForeColor", u"EditBackColor", u"EditForeColor",
                                  u"EditCurColor", u"DispFont",     u"TextEncode",   u"ReadOnly",     u"PopupMenu",
                                  u"UndoMaxCnt",   u"UndoBufSize",  u"Name",         u"Size",         u"Bold",
                                  u"Italic",       u"Underline",    u"Strikethrough", u"Weight",       u"Charset"};

// Reads the input front to back and never past its end: once the bytes run out, Byte gives 0 and
// Bytes an empty string, so a cut-off input still describes a bag. The pointer is borrowed; the
// data must outlive the reader.
class CInput {
 public:
  CInput(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
  bool Done() const { return m_pos >= m_n; }
  uint8_t Byte() { return m_pos < m_n ? m_p[m_pos++] : 0; }
  std::string Bytes(size_t n) {
    n = std::min(n, m_n - std::min(m_pos, m_n));
    std::string s(reinterpret_cast<const char*>(m_p + m_pos), n);
    m_pos += n;
    return s;
  }
  template <typename T>
  T Number() {
    // Zeroed first because Bytes may come back short; the bytes it lacks stay zero.
    T v{};
    std::string b = Bytes(sizeof v);
    std::memcpy(&v, b.data(), b.size());
    return v;
  }

 private:
  const uint8_t* m_p;
  size_t m_n, m_pos = 0;
};

// With the top bit set the rest is an index into kNames: 0x85 gives entry 5, FixBackColor.
// Otherwise the byte is the length, 0 to 127, of a UTF-8 name that follows.
std::u16string Name(CInput& in) {
  uint8_t n = in.Byte();
  if (n & 0x80) return kNames[(n & 0x7F) % std::size(kNames)];
  return Utf8ToUtf16(in.Bytes(n));
}

// Each turn takes at least the kind byte, so the loop ends with the input. Nested calls share one
// reader: when a block ends, its parent goes on from the next byte.
void Fill(CPropertyBag* bag, CInput& in, int depth) {
  while (!in.Done()) {
    uint8_t kind = in.Byte() % 9;
    if (kind == 8) return;  // the end of a block
    std::u16string name = Name(in);
    if (kind == 7) {
      CPropertyBag* block = CPropertyBag::Create();
      // At depth 4 the new block stays empty and the bytes after its name are read as entries of
      // the current one, which bounds the recursion.
      if (depth < 4) Fill(block, in, depth + 1);
      bag->SetBlock(name, block, CLSID_NULL);
      block->Release();
      continue;
    }
    VARIANT v;
    VariantInit(&v);
    switch (kind) {
      case 0: v.vt = VT_I2, v.iVal = in.Number<SHORT>(); break;
      case 1: v.vt = VT_I4, v.lVal = in.Number<LONG>(); break;
      case 2: v.vt = VT_BOOL, v.boolVal = in.Byte() & 1 ? VARIANT_TRUE : VARIANT_FALSE; break;
      case 3: v.vt = VT_BSTR, v.bstrVal = Utf16ToBstr(Utf8ToUtf16(in.Bytes(in.Byte()))); break;
      case 4: v.vt = VT_CY, v.cyVal.int64 = in.Number<LONGLONG>(); break;
      case 5: v.vt = VT_R8, v.dblVal = in.Number<double>(); break;
      default: break;  // empty
    }
    bag->SetValue(name, v);
    // Frees the string that case 3 allocates.
    VariantClear(&v);
  }
}

// A bag as text that tells every entry apart: its name, type and value
// (doubles by their bits), blocks nested.
std::string Dump(const CPropertyBag& bag) {
  std::string out = "{";
  for (const CPropertyBag::Entry& e : bag.Entries()) {
    out += Utf16ToUtf8(e.name) + "=";
    if (e.pBlock) {
      out += Dump(*e.pBlock);
      continue;
    }
    const VARIANT& v = e.value;
    std::string raw;
    switch (v.vt) {
      case VT_I2: raw.assign(reinterpret_cast<const char*>(&v.iVal), sizeof v.iVal); break;
      case VT_I4: raw.assign(reinterpret_cast<const char*>(&v.lVal), sizeof v.lVal); break;
      case VT_BOOL: raw.assign(reinterpret_cast<const char*>(&v.boolVal), sizeof v.boolVal); break;
      case VT_CY: raw.assign(reinterpret_cast<const char*>(&v.cyVal), sizeof v.cyVal); break;
      // By bits a NaN matches itself, which it would not as a double.
      case VT_R8: raw.assign(reinterpret_cast<const char*>(&v.dblVal), sizeof v.dblVal); break;
      case VT_BSTR: raw = Utf16ToUtf8(BstrToUtf16(v.bstrVal)); break;
      default: break;
    }
    // The length ahead of the bytes keeps a ; or } inside a value from passing for the end of an
    // entry: the string AB gives 8:2:AB;.
    out += std::to_string(v.vt) + ":" + std::to_string(raw.size()) + ":" + raw + ";";
  }
  return out + "}";
}

// The bag the control saves, every property in it.
CPropertyBag* Saved(CTolvarCtrl* ctrl) {
  // The caller owns this reference and must release it.
  CPropertyBag* bag = CPropertyBag::Create();
  FUZZ_CHECK(SUCCEEDED(static_cast<IPersistPropertyBag*>(ctrl)->Save(bag, FALSE, TRUE)));
  return bag;
}

std::string SavedText(CTolvarCtrl* ctrl) {
  CPropertyBag* bag = Saved(ctrl);
  std::string text = Dump(*bag);
  bag->Release();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder();
  CPropertyBag* bag = CPropertyBag::Create();
  CInput in(data, size);
  Fill(bag, in, 0);
  CTolvarCtrl* ctrl = new CTolvarCtrl;
  static_cast<IPersistPropertyBag*>(ctrl)->InitNew();
  // Taken before Load, as the state that a refused bag must leave unchanged.
  std::string fresh = SavedText(ctrl);
  if (SUCCEEDED(static_cast<IPersistPropertyBag*>(ctrl)->Load(bag, nullptr))) {
    // The round trip starts from the saved bag, not from the input, which may hold arbitrary
    // names.
    CPropertyBag* saved = Saved(ctrl);
    CTolvarCtrl* back = new CTolvarCtrl;
    FUZZ_CHECK(SUCCEEDED(static_cast<IPersistPropertyBag*>(back)->Load(saved, nullptr)));
    FUZZ_CHECK(SavedText(back) == Dump(*saved));
    back->Release();
    saved->Release();
  } else {
    FUZZ_CHECK(SavedText(ctrl) == fresh);
  }
  ctrl->Release();
  bag->Release();
  return 0;
}

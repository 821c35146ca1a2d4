/*
 * Turns the bytes of a dialog template into a DlgDesc and a DlgDesc back into bytes, and converts
 * dialog units to pixels. ParseDialogTemplate pulls each field in file order through a
 * bounds-checked reader and gives up at the first short read. BuildDialogTemplate writes the same
 * order with the Put helpers, so a change to the layout on one side needs the same change on the
 * other. The unit functions keep no state and round through MulDiv.
 */
#include "ui/DialogTemplate.h"

#include <cstring>

#include "base/CodePage.h"

namespace {

// A little-endian cursor over the template. A read that fails may have moved the position, as
// Dword does when only its low word is left, so callers stop at the first false.
class CReader {
 public:
  CReader(const void* p, size_t n) : m_p(static_cast<const unsigned char*>(p)), m_n(n) {}
  bool Word(WORD* v) {
    // AlignDword can leave m_pos beyond m_n. Adding on the left avoids the unsigned wrap that m_n
    // - m_pos would give.
    if (m_pos + 2 > m_n) return false;
    *v = static_cast<WORD>(m_p[m_pos] | (m_p[m_pos + 1] << 8));
    m_pos += 2;
    return true;
  }
  bool Dword(DWORD* v) {
    WORD lo, hi;
    if (!Word(&lo) || !Word(&hi)) return false;
    *v = static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
    return true;
  }
  bool Short(short* v) {
    WORD w;
    if (!Word(&w)) return false;
    *v = static_cast<short>(w);
    return true;
  }
  // A zero-terminated UTF-16 text, as code page 932.
  bool Text(std::string* out) {
    std::u16string s;
    for (;;) {
      WORD c;
      if (!Word(&c)) return false;
      if (!c) break;
      s.push_back(static_cast<char16_t>(c));
    }
    *out = Utf16ToCp932(s);
    return true;
  }
  // A text or, after 0xFFFF, an ordinal.
  bool TextOrOrdinal(std::string* out, bool* isOrdinal, WORD* ordinal) {
    WORD first;
    size_t at = m_pos;
    if (!Word(&first)) return false;
    *isOrdinal = false;
    if (first == 0xFFFF) {
      *isOrdinal = true;
      return Word(ordinal);
    }
    // The word was the first character of a text, or its terminator, so it is read again by Text.
    m_pos = at;
    return Text(out);
  }
  // Rounds up from the start of the template, not from a memory address: offset 22 becomes 24, and
  // 24 stays.
  void AlignDword() { m_pos = (m_pos + 3) & ~static_cast<size_t>(3); }

 private:
  const unsigned char* m_p;
  size_t m_n;
  size_t m_pos = 0;
};

const char* PredefinedClass(WORD atom) {
  switch (atom) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
  }
  return nullptr;
}

}  // namespace

// On false, d may already hold some of the fields.
bool ParseDialogTemplate(const void* pTemplate, size_t nSize, DlgDesc* d) {
  if (!pTemplate || !d) return false;
  CReader r(pTemplate, nSize);
  WORD count;
  if (!r.Dword(&d->style) || !r.Dword(&d->exStyle) || !r.Word(&count) || !r.Short(&d->x) || !r.Short(&d->y) ||
      !r.Short(&d->cx) || !r.Short(&d->cy))
    return false;
  // Extended templates start with 1, 0xFFFF; ours are the classic form only.
  if ((d->style & 0xFFFF) == 1 && (d->style >> 16) == 0xFFFF) return false;
  std::string menu;
  bool ord;
  WORD num;
  // The menu is read only to move past it; DlgDesc has no place for it.
  if (!r.TextOrOrdinal(&menu, &ord, &num)) return false;
  if (!r.TextOrOrdinal(&d->className, &ord, &num)) return false;
  if (ord) d->className = PredefinedClass(num) ? PredefinedClass(num) : "";
  if (!r.Text(&d->caption)) return false;
  d->hasFont = (d->style & DS_SETFONT) != 0;
  if (d->hasFont && (!r.Word(&d->points) || !r.Text(&d->face))) return false;
  // Drops the items of an earlier parse into the same DlgDesc.
  d->items.clear();
  for (WORD i = 0; i < count; ++i) {
    DlgItemDesc it;
    r.AlignDword();
    if (!r.Dword(&it.style) || !r.Dword(&it.exStyle) || !r.Short(&it.x) || !r.Short(&it.y) || !r.Short(&it.cx) ||
        !r.Short(&it.cy) || !r.Word(&it.id))
      return false;
    WORD atom = 0;
    if (!r.TextOrOrdinal(&it.className, &ord, &atom)) return false;
    // An unknown class ordinal fails the parse here, whereas for the dialog itself it gives an
    // empty class name.
    if (ord) {
      const char* n = PredefinedClass(atom);
      if (!n) return false;
      it.className = n;
    }
    if (!r.TextOrOrdinal(&it.text, &it.textIsOrdinal, &it.textOrdinal)) return false;
    WORD extra;
    if (!r.Word(&extra)) return false;
    // Creation data is stepped over and not kept.
    for (WORD k = 0; k < extra; k += 2) {
      WORD skip;
      if (!r.Word(&skip)) return false;
    }
    d->items.push_back(it);
  }
  return true;
}

// Multiplies in 64 bits and divides magnitudes, putting the sign back last: 5 * 1 / 2 gives (5 +
// 1) / 2 = 3, and -5 gives -3. A zero denominator or too large a result gives -1, which can also
// be a true result.
int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  long long p = static_cast<long long>(nNumber) * nNumerator;
  bool negative = (p < 0) != (nDenominator < 0);
  long long ap = p < 0 ? -p : p, ad = nDenominator < 0 ? -static_cast<long long>(nDenominator) : nDenominator;
  // Rounds half away from zero, as the original does.
  long long q = (ap + ad / 2) / ad;
  if (q > 0x7FFFFFFFLL) return -1;
  return static_cast<int>(negative ? -q : q);
}

// Dividing by 26 gives twice the average width, which is then halved and rounded up: 338 gives 13,
// then 7.
int BaseUnitFromAlphabetExtent(int nExtent52) { return (nExtent52 / 26 + 1) / 2; }

// Each edge is rounded by itself: 10 units at cx 7 give 70 / 4 = 17.5, so 18.
RECT DialogUnitsToPixels(const RECT& u, DlgBaseUnits b) {
  return RECT{MulDiv(u.left, b.cx, 4), MulDiv(u.top, b.cy, 8), MulDiv(u.right, b.cx, 4), MulDiv(u.bottom, b.cy, 8)};
}

// 9 points give 9 * 96 / 72 = 12 pixels.
int DialogFontHeight(WORD points) { return MulDiv(points, 96, 72); }

namespace {
void PutWord(std::string* s, unsigned v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutDword(std::string* s, DWORD v) {
  PutWord(s, v & 0xFFFF);
  PutWord(s, v >> 16);
}
void PutText(std::string* s, const std::string& cp932) {
  for (char16_t c : Cp932ToUtf16(cp932)) PutWord(s, c);
  PutWord(s, 0);
}
// The order of the names must match the ordinals in PredefinedClass. 0 means the class has to be
// written by name; the comparison minds letter case.
WORD AtomOf(const std::string& cls) {
  static const char* const kNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
  for (WORD i = 0; i < 6; ++i)
    if (cls == kNames[i]) return static_cast<WORD>(0x80 + i);
  return 0;
}
}  // namespace

std::string BuildDialogTemplate(const DlgDesc& d) {
  std::string s;
  // The parser decides from this bit whether a point size and face follow, so it has to agree with
  // hasFont.
  DWORD style = d.hasFont ? (d.style | DS_SETFONT) : (d.style & ~DS_SETFONT);
  PutDword(&s, style);
  PutDword(&s, d.exStyle);
  PutWord(&s, static_cast<unsigned>(d.items.size()));
  for (short v : {d.x, d.y, d.cx, d.cy}) PutWord(&s, static_cast<WORD>(v));
  // No menu.
  PutWord(&s, 0);
  if (d.className.empty()) PutWord(&s, 0);
  else PutText(&s, d.className);
  PutText(&s, d.caption);
  if (d.hasFont) {
    PutWord(&s, d.points);
    PutText(&s, d.face);
  }
  // Items start on a multiple of four bytes, the padding that AlignDword skips.
  for (const DlgItemDesc& it : d.items) {
    while (s.size() % 4) s.push_back('\0');
    PutDword(&s, it.style);
    PutDword(&s, it.exStyle);
    for (short v : {it.x, it.y, it.cx, it.cy}) PutWord(&s, static_cast<WORD>(v));
    PutWord(&s, it.id);
    if (WORD a = AtomOf(it.className)) {
      PutWord(&s, 0xFFFF);
      PutWord(&s, a);
    } else {
      PutText(&s, it.className);
    }
    if (it.textIsOrdinal) {
      PutWord(&s, 0xFFFF);
      PutWord(&s, it.textOrdinal);
    } else {
      PutText(&s, it.text);
    }
    // No creation data follows the item.
    PutWord(&s, 0);
  }
  return s;
}

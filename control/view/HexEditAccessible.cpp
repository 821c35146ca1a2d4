// CHexEditAccessible and the editor's answer to WM_GETOBJECT. The text is
// built from the same pieces the painting draws (RowText.h), row by row, and
// only when a reader asks: nothing here runs while no reader listens.
#include "view/HexEditAccessible.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"
#include "view/RowText.h"

namespace {

const char kDefaultName[] = "Tolvar";
const char kHexPane[] = "16進ペイン、";
const char kTextPane[] = "テキストペイン、";

// One row of the text: where it starts, and where each column's cells lie in
// it. A text piece covers the columns of its bytes; from == to for none.
struct ShownRow {
  int start = 0;
  int length = 0;  // without the line break
  int hex[16] = {};
  int textFrom[16] = {};
  int textTo[16] = {};
  int textCells[16] = {};  // cells wide: 2 for a double-byte character
};

struct Shown {
  std::u16string text;
  int topRow = 0;
  std::vector<ShownRow> rows;

  // The row whose line holds the offset (its break included); -1 for none.
  int RowAt(int o) const {
    for (size_t i = 0; i < rows.size(); ++i)
      if (o >= rows[i].start && o <= rows[i].start + rows[i].length) return static_cast<int>(i);
    return -1;
  }
};

void Append(std::u16string& text, const char* bytes, int len) {
  text += Cp932ToUtf16(std::string(bytes, static_cast<size_t>(len)));
}

// The rows in view that the screen shows: from the top row to the last one
// in view that holds data or the end position.
Shown BuildShown(CHexEditWnd& e) {
  Shown s;
  const CViewState& v = e.View();
  const CTolvarCtrl& c = *e.m_pCtrl;
  const CByteBuffer& buf = c.m_buffer;
  const int n = buf.GetLength();
  const LONG enc = c.m_nTextEncode;
  s.topRow = v.TopRow();
  const int lastRow = std::min(v.TopRow() + e.VisibleRows() - 1, n / 16);
  if (lastRow < v.TopRow()) return s;
  // The text pane shows the classification: bring it up to date as painting does.
  int from = v.TopRow() * 16, to = lastRow * 16 + 15;
  e.ClassifyRange(from, to);
  for (int r = v.TopRow(); r <= lastRow; ++r) {
    if (r > v.TopRow()) s.text += u'\n';
    ShownRow row;
    row.start = static_cast<int>(s.text.size());
    char addr[7];
    FormatAddress(static_cast<long long>(r) * 16, addr);
    Append(s.text, addr, 6);
    s.text += u' ';
    for (int k = 0; k < 16; ++k) {
      row.hex[k] = static_cast<int>(s.text.size());
      char cell[3];
      FormatHexCell(buf, r * 16 + k, n, cell);
      Append(s.text, cell, 3);
    }
    if (enc == 0 && c.m_nTextCodePage != CODEPAGE_SJIS) {
      // As the Unicode pieces are painted: a character's glyph for all its
      // cells in the row, a blank for a later byte that begins the row.
      const UINT cp = static_cast<UINT>(c.m_nTextCodePage);
      for (int dp = r * 16; dp <= r * 16 + 15; ++dp) {
        const CodePagePiece p = CodePagePieceAt(buf, dp, n, cp);
        const int at = static_cast<int>(s.text.size());
        if (p.inData) {
          char16_t u[2];
          s.text.append(u, static_cast<size_t>(p.Utf16(u)));
        }
        for (int q = dp; q <= p.last && q <= r * 16 + 15; ++q) {
          row.textFrom[q % 16] = at;
          row.textTo[q % 16] = static_cast<int>(s.text.size());
          row.textCells[q % 16] = p.glyphCells;
        }
        dp = p.last;
      }
    } else if (enc >= 0) {
      for (int dp = r * 16; dp <= r * 16 + 15; ++dp) {
        const TextPiece p = TextPieceAt(buf, dp, n, enc);
        // The blank that ends the row is the cell right of column 15, not the byte's.
        const int own = p.len > 0 && p.last % 16 == 15 ? p.len - 1 : p.len;
        const int at = static_cast<int>(s.text.size());
        Append(s.text, p.bytes, own);
        for (int q = dp; q <= p.last && q <= r * 16 + 15; ++q) {
          row.textFrom[q % 16] = at;
          row.textTo[q % 16] = static_cast<int>(s.text.size());
          row.textCells[q % 16] = p.wide ? 2 : 1;
        }
        Append(s.text, p.bytes + own, p.len - own);
        dp = p.last;
      }
    }
    while (static_cast<int>(s.text.size()) > row.start && s.text.back() == u' ') s.text.pop_back();
    const int end = static_cast<int>(s.text.size());
    row.length = end - row.start;
    for (int k = 0; k < 16; ++k) {
      row.hex[k] = std::min(row.hex[k], end);
      row.textFrom[k] = std::min(row.textFrom[k], end);
      row.textTo[k] = std::min(row.textTo[k], end);
    }
    s.rows.push_back(row);
  }
  return s;
}

// Where the caret's cell lies in the text; -1 when its row is out of view.
int CaretAt(const Shown& s, const CViewState& v) {
  const int i = v.Caret() / 16 - s.topRow;
  if (i < 0 || i >= static_cast<int>(s.rows.size())) return -1;
  const ShownRow& row = s.rows[static_cast<size_t>(i)];
  const int k = v.Caret() % 16;
  int o = v.IsTextPane() ? row.textFrom[k] : row.hex[k] + (v.IsLowNibble() ? 1 : 0);
  return std::min(o, row.start + row.length);
}

// The byte whose cell holds the offset, and the cell's range; -1 for none.
int ByteAt(const Shown& s, int o, int n, int* pFrom, int* pTo) {
  const int i = s.RowAt(o);
  if (i < 0) return -1;
  const ShownRow& row = s.rows[static_cast<size_t>(i)];
  for (int k = 0; k < 16; ++k) {
    const int p = (s.topRow + i) * 16 + k;
    if (p >= n) break;
    if (o >= row.hex[k] && o < row.hex[k] + 2) {
      *pFrom = row.hex[k];
      *pTo = row.hex[k] + 2;
      return p;
    }
    if (row.textFrom[k] < row.textTo[k] && o >= row.textFrom[k] && o < row.textTo[k]) {
      *pFrom = row.textFrom[k];
      *pTo = row.textTo[k];
      return p;
    }
  }
  return -1;
}

HRESULT CopyOut(const std::u16string& s, BSTR* pOut) {
  *pOut = Utf16ToBstr(s);
  return *pOut || s.empty() ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// ---- the editor's side ----

LRESULT CHexEditWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return DefWindowProc(WM_GETOBJECT, wParam, lParam);
  if (!m_pAccessible) m_pAccessible = new CHexEditAccessible(this);
  return LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(m_pAccessible));
}

void CHexEditWnd::ReleaseAccessible() {
  if (!m_pAccessible) return;
  m_pAccessible->Disconnect();
  m_pAccessible->Release();
  m_pAccessible = nullptr;
}

// ---- CHexEditAccessible ----

HRESULT CHexEditAccessible::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible)
    *ppv = static_cast<IAccessible*>(this);
  else if (riid == IID_IAccessibleText)
    *ppv = static_cast<IAccessibleText*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CHexEditAccessible::Release() {
  ULONG n = --m_cRef;
  if (n == 0) delete this;
  return n;
}

HRESULT CHexEditAccessible::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT CHexEditAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

namespace {
// A question about the object itself, of an editor that still has its window.
bool AboutSelf(const VARIANT& v) { return v.vt == VT_I4 && v.lVal == CHILDID_SELF; }
}  // namespace

HRESULT CHexEditAccessible::get_accName(VARIANT varChild, BSTR* pszName) {
  if (!pszName) return E_POINTER;
  *pszName = nullptr;
  if (!AboutSelf(varChild)) return E_INVALIDARG;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  CString name = m_pEdit->m_pCtrl->AmbientDisplayName();
  return CopyOut(Cp932ToUtf16(name.IsEmpty() ? kDefaultName : static_cast<LPCSTR>(name)), pszName);
}

HRESULT CHexEditAccessible::get_accValue(VARIANT varChild, BSTR* pszValue) {
  if (!pszValue) return E_POINTER;
  *pszValue = nullptr;
  if (!AboutSelf(varChild)) return E_INVALIDARG;
  // The content is the text; there is no value besides.
  return m_pEdit && m_pEdit->m_hWnd ? S_FALSE : E_FAIL;
}

HRESULT CHexEditAccessible::get_accDescription(VARIANT varChild, BSTR* pszDescription) {
  if (!pszDescription) return E_POINTER;
  *pszDescription = nullptr;
  if (!AboutSelf(varChild)) return E_INVALIDARG;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  std::string d = m_pEdit->View().IsTextPane() ? kTextPane : kHexPane;
  d += m_pEdit->m_pCtrl->ModeText();
  return CopyOut(Cp932ToUtf16(d), pszDescription);
}

HRESULT CHexEditAccessible::get_accRole(VARIANT varChild, VARIANT* pvarRole) {
  if (!pvarRole) return E_POINTER;
  VariantInit(pvarRole);
  if (!AboutSelf(varChild)) return E_INVALIDARG;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  pvarRole->vt = VT_I4;
  pvarRole->lVal = ROLE_SYSTEM_TEXT;
  return S_OK;
}

HRESULT CHexEditAccessible::get_accState(VARIANT varChild, VARIANT* pvarState) {
  if (!pvarState) return E_POINTER;
  VariantInit(pvarState);
  if (!AboutSelf(varChild)) return E_INVALIDARG;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  const HWND h = m_pEdit->m_hWnd;
  DWORD s = STATE_SYSTEM_FOCUSABLE;
  if (::GetFocus() == h) s |= STATE_SYSTEM_FOCUSED;
  if (m_pEdit->m_pCtrl->m_bReadOnly) s |= STATE_SYSTEM_READONLY;
  if (!::IsWindowEnabled(h)) s |= STATE_SYSTEM_UNAVAILABLE;
  if (!::IsWindowVisible(h)) s |= STATE_SYSTEM_INVISIBLE;
  pvarState->vt = VT_I4;
  pvarState->lVal = static_cast<LONG>(s);
  return S_OK;
}

HRESULT CHexEditAccessible::get_caretOffset(long* offset) {
  if (!offset) return E_POINTER;
  *offset = -1;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  *offset = CaretAt(BuildShown(*m_pEdit), m_pEdit->View());
  return *offset < 0 ? S_FALSE : S_OK;
}

HRESULT CHexEditAccessible::get_characterExtents(long offset, IA2CoordinateType coordType, long* x, long* y,
                                                 long* width, long* height) {
  if (!x || !y || !width || !height) return E_POINTER;
  *x = *y = *width = *height = 0;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  const Shown s = BuildShown(*m_pEdit);
  const int i = s.RowAt(static_cast<int>(offset));
  if (i < 0) return E_INVALIDARG;
  const ShownRow& row = s.rows[static_cast<size_t>(i)];
  const ViewMetrics m = m_pEdit->Metrics();
  const int o = static_cast<int>(offset);
  // The address column lies in the control's window, left of the editor.
  int left = (o - row.start) * m.w - EditorRect(m.w, 0, 0, 0, false).x, cells = 1;
  if (o >= row.hex[0] && o < row.hex[0] + 48) {
    left = (o - row.hex[0]) * m.w;
  } else if (o >= row.hex[0] + 48) {
    left = TrailingCellLeft(m.w);
    for (int k = 0; k < 16; ++k)
      if (o >= row.textFrom[k] && o < row.textTo[k]) {
        left = TextCellLeft(k, m.w);
        cells = row.textCells[k];
        break;
      }
  }
  POINT pt = {left, RowTop(s.topRow + i, s.topRow, m.h)};
  if (coordType == IA2_COORDTYPE_SCREEN_RELATIVE) ::ClientToScreen(m_pEdit->m_hWnd, &pt);
  *x = pt.x;
  *y = pt.y;
  *width = cells * m.w;
  *height = m.h;
  return S_OK;
}

HRESULT CHexEditAccessible::get_nSelections(long* nSelections) {
  if (!nSelections) return E_POINTER;
  *nSelections = 0;
  long a = 0, b = 0;
  HRESULT hr = get_selection(0, &a, &b);
  if (FAILED(hr)) return hr == E_INVALIDARG ? S_OK : hr;
  *nSelections = 1;
  return S_OK;
}

HRESULT CHexEditAccessible::get_selection(long selectionIndex, long* startOffset, long* endOffset) {
  if (!startOffset || !endOffset) return E_POINTER;
  *startOffset = *endOffset = 0;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  if (selectionIndex != 0) return E_INVALIDARG;
  const CViewState& v = m_pEdit->View();
  const Shown s = BuildShown(*m_pEdit);
  // The part of the selection in view, in the pane that has the caret.
  const int first = s.topRow * 16, end = (s.topRow + static_cast<int>(s.rows.size())) * 16;
  const int a = std::max(v.SelStart(), first);
  const int b = std::min({v.SelEnd(), end, m_pEdit->DataLength()});
  if (a >= b) return E_INVALIDARG;
  const ShownRow& ra = s.rows[static_cast<size_t>(a / 16 - s.topRow)];
  const ShownRow& rb = s.rows[static_cast<size_t>((b - 1) / 16 - s.topRow)];
  if (v.IsTextPane()) {
    *startOffset = ra.textFrom[a % 16];
    *endOffset = rb.textTo[(b - 1) % 16];
  } else {
    *startOffset = ra.hex[a % 16];
    *endOffset = rb.hex[(b - 1) % 16] + 2;
  }
  return S_OK;
}

HRESULT CHexEditAccessible::get_text(long startOffset, long endOffset, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  const Shown s = BuildShown(*m_pEdit);
  const long n = static_cast<long>(s.text.size());
  if (endOffset == -1) endOffset = n;  // IA2's offset of the text's end
  if (startOffset < 0 || startOffset > endOffset || endOffset > n) return E_INVALIDARG;
  return CopyOut(s.text.substr(static_cast<size_t>(startOffset), static_cast<size_t>(endOffset - startOffset)), text);
}

HRESULT CHexEditAccessible::get_textAtOffset(long offset, IA2TextBoundaryType boundaryType, long* startOffset,
                                             long* endOffset, BSTR* text) {
  if (!startOffset || !endOffset || !text) return E_POINTER;
  *startOffset = *endOffset = 0;
  *text = nullptr;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  const CViewState& v = m_pEdit->View();
  const Shown s = BuildShown(*m_pEdit);
  const long n = static_cast<long>(s.text.size());
  if (offset == -2) offset = CaretAt(s, v);  // IA2's offset of the caret
  if (offset == -1) offset = n;
  if (offset < 0 || offset > n) return E_INVALIDARG;
  const int o = static_cast<int>(offset);
  switch (boundaryType) {
    case IA2_TEXT_BOUNDARY_CHAR: {
      // A byte's cell reads as the byte: its offset, its value, and its
      // character when the text pane shows one.
      int from = 0, to = 0;
      const int p = ByteAt(s, o, m_pEdit->DataLength(), &from, &to);
      if (p < 0) return E_NOTIMPL;
      const ShownRow& row = s.rows[static_cast<size_t>(s.RowAt(o))];
      char head[16];
      std::snprintf(head, sizeof head, "%06X ", static_cast<unsigned>(p));
      std::u16string said = Cp932ToUtf16(head);
      said += s.text.substr(static_cast<size_t>(row.hex[p % 16]), 2);
      const int k = p % 16;
      if (row.textFrom[k] < row.textTo[k])
        said += u' ' + s.text.substr(static_cast<size_t>(row.textFrom[k]), static_cast<size_t>(row.textTo[k] - row.textFrom[k]));
      *startOffset = from;
      *endOffset = to;
      return CopyOut(said, text);
    }
    case IA2_TEXT_BOUNDARY_LINE:
    case IA2_TEXT_BOUNDARY_PARAGRAPH: {
      const int i = s.RowAt(o);
      if (i < 0) return S_FALSE;
      const ShownRow& row = s.rows[static_cast<size_t>(i)];
      // A line holds its break, as readers take lines.
      const int end = std::min(row.start + row.length + 1, static_cast<int>(n));
      *startOffset = row.start;
      *endOffset = end;
      return CopyOut(s.text.substr(static_cast<size_t>(row.start), static_cast<size_t>(end - row.start)), text);
    }
    case IA2_TEXT_BOUNDARY_ALL:
      *endOffset = n;
      return CopyOut(s.text, text);
    default:
      // Words and sentences the reader finds in the whole text.
      return E_NOTIMPL;
  }
}

HRESULT CHexEditAccessible::get_nCharacters(long* nCharacters) {
  if (!nCharacters) return E_POINTER;
  *nCharacters = 0;
  if (!m_pEdit || !m_pEdit->m_hWnd) return E_FAIL;
  *nCharacters = static_cast<long>(BuildShown(*m_pEdit).text.size());
  return S_OK;
}

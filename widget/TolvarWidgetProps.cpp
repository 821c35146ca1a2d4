// TolvarWidget: the control's properties with Qt types.
#include <algorithm>

#include "TolvarWidget_p.h"
#include "ole/Bstr.h"
#include "ole/Font.h"
#include "ole/InterfacePtr.h"
#include "ui/WinGdi.h"

namespace {

// OLE_COLOR is 0x00BBGGRR, or a system colour (0x800000nn).
QColor ToQColor(LONG c) {
  // Unsigned, so the top bit can be tested as a flag. 0x8000000F becomes GetSysColor(15), which
  // answers in the same 0x00BBGGRR order, so one unpacking serves both: 0x00FF8000 is red 0, green
  // 128, blue 255.
  DWORD v = static_cast<DWORD>(c);
  if (v & 0x80000000u) v = GetSysColor(static_cast<int>(v & 0xFF));
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Red goes in the low byte: QColor(255, 128, 0) becomes 0x000080FF. Alpha is dropped. A system
// colour that was read through ToQColor goes back as a fixed colour, no longer tied to the
// system's.
LONG ToOleColor(const QColor& c) {
  QColor rgb = c.toRgb();
  return static_cast<LONG>(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
SHORT ToShort(int n) { return static_cast<SHORT>(std::clamp(n, -32768, 32767)); }

}  // namespace

// Makes a getter and a setter for one colour property. A property that cannot be read comes back
// as 0, which is black; a failed put shows only in the last error.
#define TOLVAR_COLOR_PROPERTY(getter, setter, name)                                       \
  QColor TolvarWidget::getter() const { return ToQColor(d->GetLong(name)); }             \
  void TolvarWidget::setter(const QColor& c) { d->Put(name, COleVariant(ToOleColor(c))); }

TOLVAR_COLOR_PROPERTY(fixBackColor, setFixBackColor, u"FixBackColor")
TOLVAR_COLOR_PROPERTY(fixForeColor, setFixForeColor, u"FixForeColor")
TOLVAR_COLOR_PROPERTY(editBackColor, setEditBackColor, u"EditBackColor")
TOLVAR_COLOR_PROPERTY(editForeColor, setEditForeColor, u"EditForeColor")
TOLVAR_COLOR_PROPERTY(editCurColor, setEditCurColor, u"EditCurColor")

#undef TOLVAR_COLOR_PROPERTY

QFont TolvarWidget::dispFont() const {
  COleVariant v;
  CInterfacePtr<IFont> font;
  // The variant's type is checked before pdispVal is touched, since the union may hold something
  // else. Without a font object the caller gets Qt's default font.
  if (!d->Get(u"DispFont", &v) || v.vt != VT_DISPATCH || !v.pdispVal ||
      FAILED(v.pdispVal->QueryInterface(IID_IFont, font.Out())))
    return QFont();
  // These values stand if one of the getters below fails.
  BSTR name = nullptr;
  CY size{};
  SHORT weight = FW_NORMAL;
  BOOL italic = FALSE, underline = FALSE, strike = FALSE;
  font->get_Name(&name);
  font->get_Size(&size);
  font->get_Weight(&weight);
  font->get_Italic(&italic);
  font->get_Underline(&underline);
  font->get_Strikethrough(&strike);
  QFont f(QString::fromStdU16String(BstrToUtf16(name)));
  // get_Name hands the string over to the caller, so it is freed once QFont has its copy.
  SysFreeString(name);
  // CY counts ten-thousandths: 97500 is 9.75 points. Qt wants a size above 0, so otherwise the
  // default size stays.
  if (size.int64 > 0) f.setPointSizeF(static_cast<double>(size.int64) / 10000.0);
  // Both sides use the 1 to 1000 weight scale; 0 means no preference and becomes normal, 400.
  f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(weight ? weight : FW_NORMAL, 1, 1000)));
  f.setItalic(italic != FALSE);
  f.setUnderline(underline != FALSE);
  f.setStrikeOut(strike != FALSE);
  return f;
}

void TolvarWidget::setDispFont(const QFont& f) {
  // The character set is not a Qt font's: the current font's stays.
  SHORT charset = 128;  // SHIFTJIS_CHARSET
  COleVariant old;
  CInterfacePtr<IFont> current;
  // If the current font cannot be read, 128 stays. The error from that read does not last, since
  // the Put or Failed below records its own outcome.
  if (d->Get(u"DispFont", &old) && old.vt == VT_DISPATCH && old.pdispVal &&
      SUCCEEDED(old.pdispVal->QueryInterface(IID_IFont, current.Out())))
    current->get_Charset(&charset);
  // fd points into this string, so it must live until the font is made.
  std::u16string family = f.family().toStdU16String();
  // A font set in pixels has a point size of -1. It is converted at 96 dots per inch: 16 pixels
  // are 12 points.
  double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
  FONTDESC fd = {sizeof(FONTDESC), family.data(), {}, ToShort(f.weight()), charset, f.italic(), f.underline(),
                 f.strikeOut()};
  // Back to ten-thousandths of a point, with 0.5 added to round to the nearest.
  fd.cySize.int64 = static_cast<LONGLONG>(points * 10000.0 + 0.5);
  COleVariant v;
  if (FAILED(OleCreateFontIndirect(&fd, IID_IFontDisp, reinterpret_cast<void**>(&v.pdispVal)))) {
    d->Failed(QStringLiteral("the font cannot be made"), E_FAIL);
    return;
  }
  // The type is set only once pdispVal holds a font, so the failure path above leaves an empty
  // variant. IFontDisp derives from IDispatch, which lets it travel this way.
  v.vt = VT_DISPATCH;
  d->Put(u"DispFont", v);
}

int TolvarWidget::selStart() const { return d->GetLong(u"SelStart"); }

int TolvarWidget::selEnd() const { return d->GetLong(u"SelEnd"); }

bool TolvarWidget::isModified() const { return d->GetLong(u"Modified") != 0; }

int TolvarWidget::dataLength() const { return d->GetLong(u"DataLength"); }

bool TolvarWidget::isReadOnly() const { return d->GetLong(u"ReadOnly") != 0; }

// The VT_BOOL tag makes this a Boolean for automation, not a number; the other flag setters do the
// same.
void TolvarWidget::setReadOnly(bool b) { d->Put(u"ReadOnly", COleVariant(static_cast<LONG>(b), VT_BOOL)); }

bool TolvarWidget::hasPopupMenu() const { return d->GetLong(u"PopupMenu") != 0; }

void TolvarWidget::setPopupMenu(bool b) { d->Put(u"PopupMenu", COleVariant(static_cast<LONG>(b), VT_BOOL)); }

int TolvarWidget::undoBufSize() const { return d->GetLong(u"UndoBufSize"); }

// The value goes as a 16-bit number, so larger sizes are cut: 100000 is sent as 32767.
void TolvarWidget::setUndoBufSize(int n) { d->Put(u"UndoBufSize", COleVariant(ToShort(n))); }

int TolvarWidget::undoMax() const { return d->GetLong(u"UndoMax"); }

void TolvarWidget::setUndoMax(int n) { d->Put(u"UndoMax", COleVariant(ToShort(n))); }

// The control keeps any value; only zero and the sign count.
TolvarWidget::TextEncode TolvarWidget::textEncode() const {
  // So 5 reads as EncodeAnsi and -7 as EncodeNone. A failed read gives 0 and therefore EncodeSjis.
  LONG v = d->GetLong(u"TextEncode");
  return v == 0 ? EncodeSjis : v > 0 ? EncodeAnsi : EncodeNone;
}

void TolvarWidget::setTextEncode(TextEncode e) { d->Put(u"TextEncode", COleVariant(static_cast<LONG>(e))); }

int TolvarWidget::textCodePage() const { return d->GetLong(u"TextCodePage"); }

// Sent as a LONG because code pages pass the SHORT range: UTF-8 is 65001.
void TolvarWidget::setTextCodePage(int codePage) { d->Put(u"TextCodePage", COleVariant(static_cast<LONG>(codePage))); }

bool TolvarWidget::searchWholeChars() const { return d->GetLong(u"SearchWholeChars") != 0; }

void TolvarWidget::setSearchWholeChars(bool b) {
  d->Put(u"SearchWholeChars", COleVariant(static_cast<LONG>(b), VT_BOOL));
}

TolvarWidget::BorderStyle TolvarWidget::borderStyle() const {
  // Any value but 0 counts as a single border; a failed read counts as none.
  return d->GetLong(u"BorderStyle") ? BorderSingle : BorderNone;
}

void TolvarWidget::setBorderStyle(BorderStyle s) { d->Put(u"BorderStyle", COleVariant(static_cast<SHORT>(s))); }

qint32 TolvarWidget::hWnd() const { return d->GetLong(u"hWnd"); }

// TolvarWidget through its Qt face only: every property of the control's
// interface as a Qt property that reaches the control and comes back, the
// data in and out at the 16 MiB ceiling, the control's errors as false and
// lastError(), the signals from the control's events, and the control
// following the widget's size and focus.
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <random>

#include "WidgetApp.h"
#include "base/CodePage.h"
#include "ole/Bstr.h"
#include "ole/InterfacePtr.h"
#include "ole/TypeLib.h"
#include "ui/WinUser.h"

namespace {

using TolvarWidgetTest = WidgetWindow;

// The Qt type a member of the type library is given: colours and the font
// as Qt's, the enumeration as the widget's, handles and numbers as int.
QMetaType::Type QtTypeFor(ITypeInfo* owner, const TYPEDESC& td) {
  if (td.vt == VT_PTR) return QMetaType::QFont;  // IFontDisp*
  if (td.vt == VT_BOOL) return QMetaType::Bool;
  if (td.vt == VT_I4 || td.vt == VT_I2) return QMetaType::Int;
  if (td.vt != VT_USERDEFINED) return QMetaType::UnknownType;
  CInterfacePtr<ITypeInfo> ref;
  BSTR name = nullptr;
  if (FAILED(owner->GetRefTypeInfo(td.hreftype, &ref)) ||
      FAILED(ref->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr)))
    return QMetaType::UnknownType;
  std::u16string n = BstrToUtf16(name);
  SysFreeString(name);
  if (n == u"OLE_COLOR") return QMetaType::QColor;
  if (n == u"OLE_HANDLE") return QMetaType::Int;
  return QMetaType::User;  // the enumeration
}

TEST_F(TolvarWidgetTest, EveryPropertyOfTheInterfaceIsAQtPropertyOfItsQtType) {
  CInterfacePtr<ITypeLib> lib;
  BSTR path = Utf16ToBstr(Utf8ToUtf16(TOLVAR_TEST_SOURCE_DIR "/control/res/Tolvar.tld"));
  ASSERT_EQ(LoadTypeLib(path, &lib), S_OK);
  SysFreeString(path);
  const IID dtolvar = {0x55662173, 0xD083, 0x472E, {0xB5, 0x40, 0xE8, 0x0D, 0x63, 0x41, 0x39, 0x65}};
  CInterfacePtr<ITypeInfo> ti;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(dtolvar, &ti), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(ti->GetTypeAttr(&attr), S_OK);
  ASSERT_EQ(attr->cVars, 20);
  const QMetaObject* mo = w->metaObject();
  for (UINT i = 0; i < attr->cVars; ++i) {
    VARDESC* v = nullptr;
    ti->GetVarDesc(i, &v);
    BSTR b = nullptr;
    ti->GetDocumentation(v->memid, &b, nullptr, nullptr, nullptr);
    QString name = QString::fromStdU16String(BstrToUtf16(b));
    SysFreeString(b);
    if (name != u"hWnd") name[0] = name[0].toLower();
    SCOPED_TRACE(name.toStdString());
    int index = mo->indexOfProperty(name.toLatin1().constData());
    ASSERT_GE(index, 0);
    QMetaProperty p = mo->property(index);
    QMetaType::Type want = QtTypeFor(ti, v->elemdescVar.tdesc);
    // The stock BorderStyle takes 0 (none) or 1 (single) only: an enumeration.
    if (name == u"borderStyle") want = QMetaType::User;
    if (want == QMetaType::User) EXPECT_TRUE(p.isEnumType());
    else EXPECT_EQ(p.metaType().id(), want);
    // What the control refuses to set, the widget does not offer to set.
    EXPECT_EQ(p.isWritable(), !(v->wVarFlags & VARFLAG_FREADONLY));
    ti->ReleaseVarDesc(v);
  }
  ti->ReleaseTypeAttr(attr);
  // The methods, callable by name as Qt's meta-object system calls them.
  for (const char* m : {"data()", "setData(QByteArray)", "selectedData()", "setSelectedData(QByteArray)",
                        "loadFrom(QString)", "saveAs(QString)", "select(qint64,qint64)"})
    EXPECT_GE(mo->indexOfMethod(m), 0) << m;
}

TEST_F(TolvarWidgetTest, PropertiesRoundTripThroughTheControl) {
  QFont font(QStringLiteral("IPAGothic"));
  font.setPointSize(14);
  font.setBold(true);
  font.setItalic(true);
  const struct {
    const char* name;
    QVariant set;
    QVariant back;
  } cases[] = {
      {"fixBackColor", QColor(1, 2, 3), QColor(1, 2, 3)},
      {"fixForeColor", QColor(Qt::red), QColor(Qt::red)},
      {"editBackColor", QColor(10, 200, 30), QColor(10, 200, 30)},
      {"editForeColor", QColor(Qt::blue), QColor(Qt::blue)},
      {"editCurColor", QColor(0xfe, 0xdc, 0xba), QColor(0xfe, 0xdc, 0xba)},
      {"readOnly", true, true},
      {"popupMenu", false, false},
      // Clamped by the control to 1..16 and 1..256.
      {"undoBufSize", 0, 1},
      {"undoBufSize", 70000, 16},
      {"undoBufSize", 5, 5},
      {"undoMax", 300, 256},
      {"undoMax", 40, 40},
      {"textEncode", QVariant::fromValue(TolvarWidget::EncodeNone), QVariant::fromValue(TolvarWidget::EncodeNone)},
      {"textEncode", QVariant::fromValue(TolvarWidget::EncodeAnsi), QVariant::fromValue(TolvarWidget::EncodeAnsi)},
      {"borderStyle", QVariant::fromValue(TolvarWidget::BorderSingle), QVariant::fromValue(TolvarWidget::BorderSingle)},
      {"textCodePage", 65001, 65001},
      {"textCodePage", 51932, 51932},
      {"searchWholeChars", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(w->setProperty(c.name, c.set));
    EXPECT_TRUE(w->lastError().isEmpty()) << w->lastError().toStdString();
    EXPECT_EQ(w->property(c.name), c.back) << w->property(c.name).toString().toStdString();
  }
  w->setDispFont(font);
  QFont back = w->dispFont();
  EXPECT_EQ(back.family(), font.family());
  EXPECT_EQ(back.pointSize(), 14);
  EXPECT_TRUE(back.bold());
  EXPECT_TRUE(back.italic());
  EXPECT_FALSE(back.underline());
  // A Japanese face name crosses as it is.
  QFont mincho(QString::fromUtf8(u8"ＭＳ 明朝"));
  mincho.setPointSize(11);
  w->setDispFont(mincho);
  EXPECT_EQ(w->dispFont().family(), mincho.family());
  EXPECT_EQ(w->dispFont().pointSize(), 11);

  // The widget's own enabled state is the control's.
  HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(w->hWnd()));
  ASSERT_TRUE(IsWindow(h));
  w->setEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(h));
  w->setEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(h));
}

TEST_F(TolvarWidgetTest, DataOf16MiBGoesInAndComesOutWhole) {
  const qsizetype kMax = 16 * 1024 * 1024;
  QByteArray bytes(kMax, Qt::Uninitialized);
  std::mt19937 rng(31);
  for (char& c : bytes) c = static_cast<char>(rng());
  ASSERT_TRUE(w->setData(bytes));
  EXPECT_EQ(w->dataLength(), kMax);
  EXPECT_FALSE(w->isModified());
  EXPECT_TRUE(w->data() == bytes);
  EXPECT_EQ(boxes.Count(), 0u);

  // One byte more is cut after the control's notice; the rest is kept.
  bytes.append('\x7f');
  ASSERT_TRUE(w->setData(bytes));
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(w->dataLength(), kMax);
  QByteArray back = w->data();
  EXPECT_EQ(back.size(), kMax);
  EXPECT_TRUE(back == bytes.left(kMax));

  // The selection in and out.
  ASSERT_TRUE(w->select(10, 4));
  EXPECT_EQ(w->selectedData(), bytes.mid(4, 6));
  ASSERT_TRUE(w->setSelectedData(QByteArray("xyz")));
  EXPECT_EQ(w->data().mid(4, 3), QByteArray("xyz"));
  EXPECT_EQ(w->dataLength(), kMax - 3);
  ASSERT_TRUE(w->setData({}));
  EXPECT_EQ(w->dataLength(), 0);
  EXPECT_EQ(w->data(), QByteArray());
}

TEST_F(TolvarWidgetTest, TheControlsErrorsAreFalseAndLastError) {
  ASSERT_TRUE(w->setData("abc"));
  EXPECT_FALSE(w->loadFrom(QString::fromStdString(prefix / "none.bin")));
  EXPECT_EQ(w->lastError(), QString::fromUtf8(u8"ファイルオープンできません。。"));
  EXPECT_EQ(static_cast<quint32>(w->lastErrorCode()), 0x800A0035u);
  EXPECT_EQ(w->data(), QByteArray("abc"));  // nothing changed

  EXPECT_FALSE(w->saveAs(QString::fromStdString(prefix / "no/folder/x.bin")));
  EXPECT_EQ(static_cast<quint32>(w->lastErrorCode()), 0x800A0046u);

  // A code page the control refuses: its error, the old value kept.
  w->setTextCodePage(65001);
  w->setTextCodePage(1252);
  EXPECT_EQ(static_cast<quint32>(w->lastErrorCode()), 0x800A017Cu);
  EXPECT_FALSE(w->lastError().isEmpty());
  EXPECT_EQ(w->textCodePage(), 65001);

  // A call that succeeds clears it.
  EXPECT_TRUE(w->select(0, 1));
  EXPECT_TRUE(w->lastError().isEmpty());
  EXPECT_EQ(w->lastErrorCode(), 0);

  std::string file = prefix / "data.bin";
  WriteNativeFile(file, "0123456789");
  EXPECT_TRUE(w->loadFrom(QString::fromStdString(file)));
  EXPECT_EQ(w->dataLength(), 10);
}

TEST_F(TolvarWidgetTest, SignalsFollowTheControlsEvents) {
  QSignalSpy sel(w, &TolvarWidget::selectionChanged);
  QSignalSpy data(w, &TolvarWidget::dataChanged);
  QSignalSpy mod(w, &TolvarWidget::modifiedChanged);
  ASSERT_TRUE(w->setData("ABCD"));
  EXPECT_EQ(data.count(), 1);
  EXPECT_EQ(sel.count(), 0);
  ASSERT_TRUE(w->select(1, 3));
  EXPECT_EQ(sel.count(), 1);
  EXPECT_EQ(w->selStart(), 1);
  EXPECT_EQ(w->selEnd(), 3);
  EXPECT_EQ(mod.count(), 0);

  // A digit typed where Qt has the focus, through the editor's own input.
  w->setFocus();
  PumpAll();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(w->isAncestorOf(focus));
  QTest::keyClick(focus, Qt::Key_4);
  PumpAll();
  EXPECT_EQ(data.count(), 2);
  EXPECT_EQ(sel.count(), 2);  // the selection went with the typing
  ASSERT_EQ(mod.count(), 1);
  EXPECT_EQ(mod.at(0).at(0).toBool(), true);
  EXPECT_TRUE(w->isModified());
  // The selection "BC" became the typed byte.
  EXPECT_EQ(w->dataLength(), 3);
  EXPECT_TRUE(w->isModified());

  // Saving clears it, and no event says so: the widget does.
  ASSERT_TRUE(w->saveAs(QString::fromStdString(prefix / "saved.bin")));
  ASSERT_EQ(mod.count(), 2);
  EXPECT_EQ(mod.at(1).at(0).toBool(), false);
  EXPECT_EQ(ReadNativeFile(prefix / "saved.bin"), std::string("A@D"));
  EXPECT_EQ(w->data(), QByteArray("A@D"));
  EXPECT_EQ(data.count(), 2);
  EXPECT_EQ(mod.count(), 2);
}

TEST_F(TolvarWidgetTest, TheControlFollowsTheWidgetsSize) {
  HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(w->hWnd()));
  for (QSize s : {QSize(520, 300), QSize(800, 450)}) {
    window->resize(s);
    PumpAll();
    RECT rc{};
    ASSERT_TRUE(GetClientRect(h, &rc));
    EXPECT_EQ(rc.right - rc.left, w->width());
    EXPECT_EQ(rc.bottom - rc.top, w->height());
    EXPECT_EQ(w->size(), s);
  }
  EXPECT_FALSE(w->controlSource().isEmpty());
}

}  // namespace

namespace {

TEST_F(TolvarWidgetTest, TheControlPaintsInTheWidget) {
  ASSERT_TRUE(w->setData("0123456789abcdef"));
  PumpAll();
  QImage shot = window->grab().toImage();
  // The header strip in the control's fixed colour (grey by default).
  EXPECT_EQ(QColor(shot.pixel(w->x() + 2, w->y() + 2)), QColor(0x80, 0x80, 0x80));
}

}  // namespace

/*
 * Answers Qt Designer's questions about TolvarWidget: its names and texts, a drawn icon, the XML
 * for a newly dropped widget, and a factory for live instances. The only state is a flag that
 * initialize() sets.
 */
#include "TolvarDesignerPlugin.h"

#include <QPainter>
#include <QPixmap>

#include "TolvarWidget.h"

TolvarDesignerPlugin::TolvarDesignerPlugin(QObject* parent) : QObject(parent) {}

// Must be the class name exactly, the same as the class attribute in domXml().
QString TolvarDesignerPlugin::name() const { return QStringLiteral("TolvarWidget"); }

QString TolvarDesignerPlugin::group() const { return QStringLiteral("Tolvar"); }

QString TolvarDesignerPlugin::toolTip() const { return QStringLiteral("Tolvar binary editor"); }

QString TolvarDesignerPlugin::whatsThis() const {
  return QStringLiteral("A binary-data editor: bytes in a hexadecimal pane and a Shift-JIS text pane.");
}

QString TolvarDesignerPlugin::includeFile() const { return QStringLiteral("TolvarWidget.h"); }

// Drawn here, so the plugin needs no image files or image plugins: a page of
// hexadecimal digits with a selected row.
QIcon TolvarDesignerPlugin::icon() const {
  QIcon icon;
  // One pixmap for each size, so QIcon can pick a drawn one instead of scaling.
  for (int side : {16, 22, 32}) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    // The half-pixel offset puts the one-pixel pen on whole pixels, which keeps the frame sharp
    // under antialiasing.
    p.drawRect(QRectF(0.5, 0.5, side - 1, side - 1));
    p.fillRect(QRectF(1, 1, side / 4.0, side - 2), QColor(0x80, 0x80, 0x80));
    // A quarter of the height inside the frame: 3.5 pixels at side 16.
    const double row = (side - 2) / 4.0;
    p.fillRect(QRectF(side / 4.0 + 1, 1 + row, side * 3 / 4.0 - 2, row), QColor(0x33, 0x66, 0xcc));
    // Four rows of three blocks. Row 1 lies on the blue band, so its blocks are white.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        p.fillRect(QRectF(side / 4.0 + 2 + c * side / 4.5, 1 + r * row + row / 3, side / 8.0, row / 3),
                   r == 1 ? Qt::white : Qt::black);
    // The painter must let go of the pixmap before the icon takes it.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

bool TolvarDesignerPlugin::isContainer() const { return false; }

QWidget* TolvarDesignerPlugin::createWidget(QWidget* parent) { return new TolvarWidget(parent); }

bool TolvarDesignerPlugin::isInitialized() const { return m_bInitialized; }

// Designer's core is not needed, as no extensions are registered.
void TolvarDesignerPlugin::initialize(QDesignerFormEditorInterface*) { m_bInitialized = true; }

// A dropped widget starts at 480 by 240 and is named tolvarWidget.
QString TolvarDesignerPlugin::domXml() const {
  return QStringLiteral(
      "<ui language=\"c++\" displayname=\"Tolvar Editor\">\n"
      " <widget class=\"TolvarWidget\" name=\"tolvarWidget\">\n"
      "  <property name=\"geometry\">\n"
      "   <rect><x>0</x><y>0</y><width>480</width><height>240</height></rect>\n"
      "  </property>\n"
      " </widget>\n"
      "</ui>\n");
}

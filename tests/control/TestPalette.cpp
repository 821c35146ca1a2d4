/*
 * Builds the chosen palette and sets it on the QApplication, whose current style supplies the
 * standard colours.
 */
#include "TestPalette.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

void UseTestPalette(TestPalette p) {
  switch (p) {
    case TestPalette::Standard: QApplication::setPalette(QApplication::style()->standardPalette()); break;
    case TestPalette::Dark: {
      // Qt's palette from a dark button colour: light text on dark faces.
      QPalette dark(QColor(0x35, 0x35, 0x35));
      dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
      QApplication::setPalette(dark);
      break;
    }
    case TestPalette::HighContrast: {
      // The arguments run windowText, button, light, dark, mid, text, bright_text, base, window:
      // white text and bevels on black faces and backgrounds.
      QPalette hc(Qt::white, Qt::black, Qt::white, Qt::white, Qt::white, Qt::white, Qt::white, Qt::black, Qt::black);
      hc.setColor(QPalette::Highlight, Qt::yellow);
      hc.setColor(QPalette::HighlightedText, Qt::black);
      QApplication::setPalette(hc);
      break;
    }
  }
}

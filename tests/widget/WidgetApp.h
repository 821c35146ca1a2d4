// What the widget tests share: the application object a Qt program makes
// before its first widget, and a window holding a TolvarWidget.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>

#include "TolvarWidget.h"
#include "testkit/MessageBoxRecorder.h"
#include "testkit/TempFolder.h"

inline QApplication* WidgetApp() {
  static int argc = 1;
  static char name[] = "test_widget";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return app;
}

// Qt's own loop, as a Qt program runs it: the window system's messages are
// pumped from it, never asked for.
inline void PumpAll() {
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

class WidgetWindow : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  CMessageBoxRecorder boxes{0};
  std::unique_ptr<QWidget> window;
  TolvarWidget* w = nullptr;

  void SetUp() override {
    WidgetApp();
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    w = new TolvarWidget(window.get());
    layout->addWidget(w);
    window->resize(700, 400);
    window->show();
    PumpAll();
    ASSERT_TRUE(w->isValid()) << w->lastError().toStdString();
  }
  void TearDown() override {
    window.reset();
    PumpAll();
  }
};

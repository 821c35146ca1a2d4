// A Qt program that embeds the Tolvar control as a widget: its main window
// comes from the Qt Designer form MainWindow.ui, which holds a TolvarWidget,
// and the status bar shows the selection whenever selectionChanged() says
// it moved. Copy this folder to start; it builds against an installed Tolvar
// package (find_package(Tolvar COMPONENTS widget)) or inside the Tolvar tree.
//
//   tolvar-qt-form [--quit-after MS] [FILE]
//
// The status bar's last text is printed on standard output at the end, so a
// script sees what the user saw.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "ui_MainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser args;
  args.addOption({"quit-after", "Close the window after MS milliseconds.", "MS"});
  args.addPositionalArgument("FILE", "A file to open.");
  args.addHelpOption();
  args.process(app);

  QMainWindow window;
  Ui::MainWindow ui;
  ui.setupUi(&window);
  TolvarWidget* editor = ui.editor;
  if (!editor->isValid()) {
    std::fprintf(stderr, "tolvar-qt-form: %s\n", qUtf8Printable(editor->lastError()));
    return 2;
  }

  auto showSelection = [&] {
    const int anchor = editor->selStart(), caret = editor->selEnd();
    ui.statusbar->showMessage(QStringLiteral("Selection %1-%2 (%3 bytes) of %4 bytes")
                                  .arg(std::min(anchor, caret))
                                  .arg(std::max(anchor, caret))
                                  .arg(std::abs(caret - anchor))
                                  .arg(editor->dataLength()));
  };
  QObject::connect(editor, &TolvarWidget::selectionChanged, &window, showSelection);
  QObject::connect(editor, &TolvarWidget::dataChanged, &window, showSelection);
  QObject::connect(editor, &TolvarWidget::modifiedChanged, &window, &QMainWindow::setWindowModified);

  QObject::connect(ui.actionOpen, &QAction::triggered, &window, [&] {
    QString path = QFileDialog::getOpenFileName(&window);
    if (!path.isEmpty() && !editor->loadFrom(path)) QMessageBox::warning(&window, window.windowTitle(), editor->lastError());
  });
  QObject::connect(ui.actionSaveAs, &QAction::triggered, &window, [&] {
    QString path = QFileDialog::getSaveFileName(&window);
    if (!path.isEmpty() && !editor->saveAs(path)) QMessageBox::warning(&window, window.windowTitle(), editor->lastError());
  });
  QObject::connect(ui.actionQuit, &QAction::triggered, &window, &QMainWindow::close);

  if (!args.positionalArguments().isEmpty() && !editor->loadFrom(args.positionalArguments().first())) {
    std::fprintf(stderr, "tolvar-qt-form: %s: %s\n", qUtf8Printable(args.positionalArguments().first()),
                 qUtf8Printable(editor->lastError()));
    return 1;
  }
  showSelection();
  if (args.isSet("quit-after")) QTimer::singleShot(args.value("quit-after").toInt(), &window, &QMainWindow::close);
  window.show();
  editor->setFocus();
  int code = app.exec();
  std::printf("%s\n", qUtf8Printable(ui.statusbar->currentMessage()));
  return code;
}

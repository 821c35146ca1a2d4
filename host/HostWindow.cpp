#include "HostWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "DispCall.h"
#include "HostForm.h"
#include "HostText.h"
#include "PropertyDialog.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }
std::string U(const QString& s) { return s.toStdString(); }

class CHostWindow : public QMainWindow {
  Q_DECLARE_TR_FUNCTIONS(CHostWindow)

 public:
  bool Start(std::string* pError);
  // The files of the command line, once the window shows (so that an error
  // box has the window behind it).
  void OpenInitial(const std::string& data, const std::string& formFile);

 protected:
  void closeEvent(QCloseEvent* e) override;
  // The container gives the active control the focus whenever its window is
  // activated, as a form does for its control.
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FocusControl();
  }
  void FocusControl() {
    HWND hControl = m_form.ControlWindow();
    HWND hFocus = ::GetFocus();
    if (hControl && !(hFocus == hControl || ::IsChild(hControl, hFocus))) ::SetFocus(hControl);
    else if (hFocus) ::SetFocus(hFocus);
  }

 private:
  void BuildMenus();
  static QString FormFilter() { return tr("Forms (*.frm);;All files (*)"); }
  void UpdateTitle();
  bool AskToKeepChanges();  // false: the user cancelled
  void Fail(const std::string& text) { QMessageBox::warning(this, QStringLiteral("Tolvar Host"), Q(text)); }
  void OnOpen();
  bool OnSaveAs();
  void OnOpenForm();
  void OnSaveForm();
  void OnProperties();
  void OnDesignMode(bool design);
  void OnAbout();

  CHostForm m_form;
  std::string m_dataPath;
  QAction* m_designAction = nullptr;
  QTimer m_titleTimer;
};

bool CHostWindow::Start(std::string* pError) {
  // The form is a window of the window system; its widget becomes this
  // window's central widget, below the menus.
  const QWidgetList before = QApplication::topLevelWidgets();
  if (!m_form.CreateForm(720, 420, pError)) return false;
  std::fprintf(stderr, "tolvar-host: %s\n", qUtf8Printable(tr("control from %1").arg(Q(m_form.ControlSource()))));
  QWidget* formWidget = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!before.contains(w) && w != this && w->windowTitle() == QStringLiteral("Form1")) formWidget = w;
  if (!formWidget) {
    *pError = "the form window has no widget to show";
    return false;
  }
  // Shown as the window system knows it (it paints visible windows only),
  // then placed inside this window.
  m_form.ShowWindow(SW_SHOW);
  setCentralWidget(formWidget);
  formWidget->show();
  BuildMenus();
  resize(760, 480);
  connect(&m_titleTimer, &QTimer::timeout, this, [this] { UpdateTitle(); });
  m_titleTimer.start(250);
  UpdateTitle();
  return true;
}

void CHostWindow::OpenInitial(const std::string& data, const std::string& formFile) {
  std::string err;
  if (!formFile.empty() && !m_form.LoadForm(formFile, &err)) Fail(err);
  if (!data.empty()) {
    if (m_form.LoadData(data, &err)) m_dataPath = data;
    else Fail(err);
  }
  UpdateTitle();
}

void CHostWindow::BuildMenus() {
  // The shortcuts keep off the control's own keys (Ctrl with Tab, A, B, C,
  // D, F, J, L, R, T, U, V or X, whatever Shift and Alt): while the control
  // has the focus it takes those first, as the active control does before
  // its container's accelerators.
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), this, [this] { OnOpen(); })->setShortcut(Qt::CTRL | Qt::Key_O);
  file->addAction(tr("Save &As..."), this, [this] { OnSaveAs(); })
      ->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  file->addSeparator();
  file->addAction(tr("&Load Form..."), this, [this] { OnOpenForm(); });
  file->addAction(tr("&Save Form..."), this, [this] { OnSaveForm(); });
  file->addSeparator();
  file->addAction(tr("E&xit"), this, [this] { close(); })->setShortcut(Qt::CTRL | Qt::Key_Q);
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addAction(tr("&Properties..."), this, [this] { OnProperties(); });
  m_designAction = edit->addAction(tr("&Design Mode"));
  m_designAction->setCheckable(true);
  connect(m_designAction, &QAction::toggled, this, [this](bool on) { OnDesignMode(on); });
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("&About Tolvar..."), this, [this] { OnAbout(); });
}

void CHostWindow::UpdateTitle() {
  QString name = m_dataPath.empty() ? tr("(untitled)") : QFileInfo(Q(m_dataPath)).fileName();
  QString state;
  if (!m_form.GetUserMode()) state = tr(" [design]");
  else if (m_form.IsDataModified()) state = tr(" [modified]");
  QString title = name + state + QStringLiteral(" - Tolvar Host");
  if (windowTitle() != title) setWindowTitle(title);
}

bool CHostWindow::AskToKeepChanges() {
  if (!m_form.GetUserMode() || !m_form.IsDataModified()) return true;
  auto answer = QMessageBox::question(this, QStringLiteral("Tolvar Host"),
                                      tr("The data has changed. Save it?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) return OnSaveAs();
  return true;
}

void CHostWindow::OnOpen() {
  if (!AskToKeepChanges()) return;
  QString path = QFileDialog::getOpenFileName(this, tr("Open"), Q(m_dataPath));
  if (path.isEmpty()) return;
  std::string err;
  if (m_form.LoadData(U(path), &err)) m_dataPath = U(path);
  else Fail(err);
  UpdateTitle();
}

bool CHostWindow::OnSaveAs() {
  QString path = QFileDialog::getSaveFileName(this, tr("Save As"), Q(m_dataPath));
  if (path.isEmpty()) return false;
  std::string err;
  bool ok = m_form.SaveData(U(path), &err);
  if (ok) m_dataPath = U(path);
  else Fail(err);
  UpdateTitle();
  return ok;
}

void CHostWindow::OnOpenForm() {
  QString path = QFileDialog::getOpenFileName(this, tr("Load Form"), QString(), FormFilter());
  if (path.isEmpty()) return;
  std::string err;
  if (!m_form.LoadForm(U(path), &err)) Fail(err);
  // The new control has the focus the old one had; the window's as well
  // when the dialog took it away.
  else if (isActiveWindow()) FocusControl();
}

void CHostWindow::OnSaveForm() {
  QString path = QFileDialog::getSaveFileName(this, tr("Save Form"), QStringLiteral("Form1.frm"),
                                              FormFilter());
  if (path.isEmpty()) return;
  std::string err;
  if (!m_form.SaveForm(U(path), &err)) Fail(err);
}

void CHostWindow::OnProperties() {
  CPropertyDialog dlg(m_form.Control(), this);
  dlg.exec();
  UpdateTitle();
}

void CHostWindow::OnDesignMode(bool design) {
  m_form.SetUserMode(!design);
  UpdateTitle();
}

void CHostWindow::OnAbout() {
  std::vector<VARIANT> none;
  DispAnswer a;
  InvokeByName(m_form.Control(), "AboutBox", DispKind::Method, none, &a);
  if (FAILED(a.hr)) Fail(a.description);
}

void CHostWindow::closeEvent(QCloseEvent* e) {
  if (!AskToKeepChanges()) {
    e->ignore();
    return;
  }
  m_titleTimer.stop();
  e->accept();
  PostQuitMessage(0);
}

}  // namespace

int RunHostWindow(int argc, char** argv, const std::string& dataFile, const std::string& formFile, int quitAfterMs) {
  // The application object lives as long as the process (the window system
  // keeps using it), so it is made once and not deleted.
  static int s_argc = argc;
  auto* app = new QApplication(s_argc, argv);
  app->setQuitOnLastWindowClosed(false);
  LoadHostTranslations();
  auto* window = new CHostWindow;
  std::string err;
  if (!window->Start(&err)) {
    QMessageBox::critical(nullptr, QStringLiteral("Tolvar Host"), Q(err));
    return 1;
  }
  window->show();
  QTimer::singleShot(0, window, [window, dataFile, formFile] { window->OpenInitial(dataFile, formFile); });
  if (quitAfterMs) QTimer::singleShot(quitAfterMs, window, [window] { window->close(); });
  // The window system's loop: its messages with pre-translation (the form
  // offers them to the active control), Qt's events in between.
  while (AfxPumpMessage()) {
  }
  delete window;
  return 0;
}

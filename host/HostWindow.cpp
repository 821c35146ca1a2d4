#include "HostWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <vector>

#include "DispCall.h"
#include "HostForm.h"
#include "HostText.h"
#include "PropertyDialog.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }
std::string U(const QString& s) { return s.toStdString(); }
// A text of the host in the locale's language.
QString T(const char* en, const char8_t* ja) { return Q(HostText(en, ja)); }

class CHostWindow : public QMainWindow {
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
  static QString FormFilter() { return T("Forms (*.frm);;All files (*)", u8"フォーム (*.frm);;すべて (*)"); }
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
  std::fprintf(stderr, "tolvar-host: %s%s\n", HostText("control from ", u8"コントロールの読み込み元: ").c_str(),
               m_form.ControlSource().c_str());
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
  QMenu* file = menuBar()->addMenu(T("&File", u8"ファイル(&F)"));
  file->addAction(T("&Open...", u8"開く(&O)..."), this, [this] { OnOpen(); })->setShortcut(Qt::CTRL | Qt::Key_O);
  file->addAction(T("Save &As...", u8"名前を付けて保存(&A)..."), this, [this] { OnSaveAs(); })
      ->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  file->addSeparator();
  file->addAction(T("&Load Form...", u8"フォームを開く(&L)..."), this, [this] { OnOpenForm(); });
  file->addAction(T("&Save Form...", u8"フォームを保存(&S)..."), this, [this] { OnSaveForm(); });
  file->addSeparator();
  file->addAction(T("E&xit", u8"終了(&X)"), this, [this] { close(); })->setShortcut(Qt::CTRL | Qt::Key_Q);
  QMenu* edit = menuBar()->addMenu(T("&Edit", u8"編集(&E)"));
  edit->addAction(T("&Properties...", u8"プロパティ(&P)..."), this, [this] { OnProperties(); });
  m_designAction = edit->addAction(T("&Design Mode", u8"デザイン モード(&D)"));
  m_designAction->setCheckable(true);
  connect(m_designAction, &QAction::toggled, this, [this](bool on) { OnDesignMode(on); });
  QMenu* help = menuBar()->addMenu(T("&Help", u8"ヘルプ(&H)"));
  help->addAction(T("&About Tolvar...", u8"バージョン情報(&A)..."), this, [this] { OnAbout(); });
}

void CHostWindow::UpdateTitle() {
  QString name = m_dataPath.empty() ? T("(untitled)", u8"(無題)") : QFileInfo(Q(m_dataPath)).fileName();
  QString state;
  if (!m_form.GetUserMode()) state = T(" [design]", u8" [デザイン]");
  else if (m_form.IsDataModified()) state = T(" [modified]", u8" [変更あり]");
  QString title = name + state + QStringLiteral(" - Tolvar Host");
  if (windowTitle() != title) setWindowTitle(title);
}

bool CHostWindow::AskToKeepChanges() {
  if (!m_form.GetUserMode() || !m_form.IsDataModified()) return true;
  auto answer = QMessageBox::question(this, QStringLiteral("Tolvar Host"),
                                      T("The data has changed. Save it?", u8"データが変更されています。保存しますか?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) return OnSaveAs();
  return true;
}

void CHostWindow::OnOpen() {
  if (!AskToKeepChanges()) return;
  QString path = QFileDialog::getOpenFileName(this, T("Open", u8"開く"), Q(m_dataPath));
  if (path.isEmpty()) return;
  std::string err;
  if (m_form.LoadData(U(path), &err)) m_dataPath = U(path);
  else Fail(err);
  UpdateTitle();
}

bool CHostWindow::OnSaveAs() {
  QString path = QFileDialog::getSaveFileName(this, T("Save As", u8"名前を付けて保存"), Q(m_dataPath));
  if (path.isEmpty()) return false;
  std::string err;
  bool ok = m_form.SaveData(U(path), &err);
  if (ok) m_dataPath = U(path);
  else Fail(err);
  UpdateTitle();
  return ok;
}

void CHostWindow::OnOpenForm() {
  QString path = QFileDialog::getOpenFileName(this, T("Load Form", u8"フォームを開く"), QString(), FormFilter());
  if (path.isEmpty()) return;
  std::string err;
  if (!m_form.LoadForm(U(path), &err)) Fail(err);
  // The new control has the focus the old one had; the window's as well
  // when the dialog took it away.
  else if (isActiveWindow()) FocusControl();
}

void CHostWindow::OnSaveForm() {
  QString path = QFileDialog::getSaveFileName(this, T("Save Form", u8"フォームを保存"), QStringLiteral("Form1.frm"),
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

void LoadHostTranslations() {
  static bool s_loaded = false;
  if (s_loaded || !QCoreApplication::instance() || !HostSpeaksJapanese()) return;
  s_loaded = true;
  // Kept for the life of the process, as the application keeps using it.
  auto* qt = new QTranslator;
  if (qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    std::fprintf(stderr, "tolvar-host: %s\n",
                 HostText("Qt's Japanese translation is missing", u8"Qt の日本語訳 (qtbase_ja.qm) が見つかりません").c_str());
}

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

#include "HostWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProxyStyle>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "ValuePanel.h"
#include "DispCall.h"
#include "EditCommands.h"
#include "HostForm.h"
#include "HostHelp.h"
#include "HostSettings.h"
#include "HostText.h"
#include "PrimarySelection.h"
#include "PropertyDialog.h"
#include "RecentFiles.h"
#include "ViewMenu.h"
#include "ole/OleCommandTarget.h"
#include "ui/WinUser.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }
std::string U(const QString& s) { return s.toStdString(); }

const char kGeometryKey[] = "Window/Geometry";
// The docks' places and whether they show.
const char kStateKey[] = "Window/State";

// The menu bar takes the keyboard on a lone Alt and on F10, highlighting its
// first menu, as users of such programs expect; otherwise the style in force.
class CMenuKeyStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* pReturn) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, pReturn);
  }
};

class CHostWindow : public QMainWindow {
  Q_DECLARE_TR_FUNCTIONS(CHostWindow)

 public:
  CHostWindow() : m_primary([this] { return m_form.Control(); }) {}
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
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void FocusControl() {
    HWND hControl = m_form.ControlWindow();
    HWND hFocus = ::GetFocus();
    if (hControl && !(hFocus == hControl || ::IsChild(hControl, hFocus))) ::SetFocus(hControl);
    else if (hFocus) ::SetFocus(hFocus);
  }

 private:
  void BuildMenus();
  void BuildEditMenu(QMenu* edit);
  // The value panel's dock and the status bar, which follow the control.
  void BuildValuePanel();
  void ShowStatus(const HostViewState& s);
  void FillRecentMenu();
  void PlaceWindow();
  static QString FormFilter() { return tr("Forms (*.frm);;All files (*)"); }
  void UpdateTitle();
  bool AskToKeepChanges();  // false: the user cancelled
  void Fail(const std::string& text) { QMessageBox::warning(this, QStringLiteral("Tolvar Host"), Q(text)); }
  void OnOpen();
  // Opens the data file after asking about unsaved changes (the recent
  // files, a dropped file).
  void OpenAsked(const QString& path);
  bool OpenData(const QString& path);
  bool OnSave();
  bool OnSaveAs();
  bool SaveData(const QString& path);
  void OnOpenRecent(const QString& path);
  void OnOpenForm();
  void OnSaveForm();
  void OnProperties();
  void OnDesignMode(bool design);
  void OnHelp();
  void OnAbout();

  CHostForm m_form;
  std::string m_dataPath;
  QAction* m_designAction = nullptr;
  QMenu* m_recentMenu = nullptr;
  std::vector<QAction*> m_editActions;  // in the order of HostEditCommands()
  QTimer m_titleTimer;
  CPrimarySelection m_primary;
  CValuePanel* m_valuePanel = nullptr;
  QDockWidget* m_valueDock = nullptr;
  QLabel* m_status[4] = {};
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
  BuildValuePanel();
  BuildMenus();
  // A file dropped anywhere on the window (the form's widgets take none).
  setAcceptDrops(true);
  PlaceWindow();
  connect(&m_titleTimer, &QTimer::timeout, this, [this] {
    UpdateTitle();
    if (m_form.GetUserMode()) m_primary.Update();
    // The typing mode changes with no event of the control's, and so does
    // an encoding set in the property dialog.
    m_valuePanel->Refresh();
  });
  m_titleTimer.start(250);
  UpdateTitle();
  return true;
}

// Where the window was last time, kept on the screen as it is now; the
// first time, its usual size where the screen's available area allows it.
void CHostWindow::PlaceWindow() {
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 760, 480);
  QByteArray saved = HostSettings().value(kGeometryKey).toByteArray();
  restoreState(HostSettings().value(kStateKey).toByteArray());
  if (saved.isEmpty() || !restoreGeometry(saved)) {
    // The form's usual size, with the panel beside it and the status bar below.
    QSize size = QSize(760 + (!m_valueDock->isHidden() ? m_valueDock->sizeHint().width() : 0),
                       480 + statusBar()->sizeHint().height())
                     .boundedTo(avail.size());
    resize(size);
    move(avail.x() + (avail.width() - size.width()) / 2, avail.y() + (avail.height() - size.height()) / 2);
  }
  // restoreGeometry keeps the window on a screen; a screen made smaller
  // since (another resolution or scale) may still leave it too big.
  QRect r = geometry();
  if (r.width() > avail.width() || r.height() > avail.height()) resize(r.size().boundedTo(avail.size()));
}

void CHostWindow::OpenInitial(const std::string& data, const std::string& formFile) {
  std::string err;
  if (!formFile.empty() && !m_form.LoadForm(formFile, &err)) Fail(err);
  if (!data.empty()) OpenData(Q(data));
  UpdateTitle();
}

void CHostWindow::BuildMenus() {
  // The shortcuts keep off the control's own keys (Ctrl with Tab, A, B, C,
  // D, F, J, L, R, T, U, V or X, whatever Shift and Alt): while the control
  // has the focus it takes those first, as the active control does before
  // its container's accelerators.
  auto* menuKeys = new CMenuKeyStyle(QStyleFactory::create(QApplication::style()->name()));
  menuKeys->setParent(menuBar());
  menuBar()->setStyle(menuKeys);
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), this, [this] { OnOpen(); })->setShortcut(Qt::CTRL | Qt::Key_O);
  file->addAction(tr("&Save"), this, [this] { OnSave(); })->setShortcut(Qt::CTRL | Qt::Key_S);
  file->addAction(tr("Save &As..."), this, [this] { OnSaveAs(); })
      ->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  m_recentMenu = file->addMenu(tr("&Recent Files"));
  // As the settings hold the list when the menu opens: another host may
  // have added to it.
  connect(file, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  file->addSeparator();
  file->addAction(tr("&Load Form..."), this, [this] { OnOpenForm(); });
  file->addAction(tr("Save &Form..."), this, [this] { OnSaveForm(); });
  file->addSeparator();
  file->addAction(tr("E&xit"), this, [this] { close(); })->setShortcut(Qt::CTRL | Qt::Key_Q);
  BuildEditMenu(menuBar()->addMenu(tr("&Edit")));
  BuildViewMenu(
      menuBar()->addMenu(tr("&View")), [this] { return m_form.Control(); }, m_valueDock->toggleViewAction(),
      [this](const std::string& err) { Fail(err); }, [this] { m_valuePanel->Refresh(); });
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("Tolvar &Help"), this, [this] { OnHelp(); })->setShortcut(Qt::Key_F1);
  help->addSeparator();
  help->addAction(tr("&About Tolvar..."), this, [this] { OnAbout(); });
  // An entry chosen in a menu opened again after Escape leaves Qt's focus on
  // the menu bar (it kept the keyboard, and had nowhere recorded to give it
  // back): the control gets it, as after any other choice.
  connect(menuBar(), &QMenuBar::triggered, this, [this] {
    QTimer::singleShot(0, this, [this] {
      if (QApplication::focusWidget() == menuBar()) FocusControl();
    });
  });
}

// The control's own commands, greyed as the control says each time the
// menu opens. Their keys are the control's, which it takes first while it
// has the focus, so they are shown beside the entries, not made shortcuts.
void CHostWindow::BuildEditMenu(QMenu* edit) {
  const std::vector<HostEditCommand>& cmds = HostEditCommands();
  for (size_t i = 0; i < cmds.size(); ++i) {
    if (i == 2 || i == 6 || i == 7) edit->addSeparator();
    const HostEditCommand& cmd = cmds[i];
    QAction* a = edit->addAction(tr(cmd.label) + u'\t' + QString::fromLatin1(cmd.shortcut));
    connect(a, &QAction::triggered, this, [this, &cmd] {
      HRESULT hr = RunEditCommand(m_form.Control(), cmd);
      // Disabled since the menu opened: nothing to say, as for its key.
      if (FAILED(hr) && hr != OLECMDERR_E_DISABLED)
        Fail(tr("The control did not run the command (%1).").arg(QString::number(static_cast<unsigned>(hr), 16)).toStdString());
      UpdateTitle();
    });
    m_editActions.push_back(a);
  }
  connect(edit, &QMenu::aboutToShow, this, [this] {
    std::vector<bool> states = EditCommandStates(m_form.Control());
    for (size_t i = 0; i < m_editActions.size(); ++i) m_editActions[i]->setEnabled(states[i]);
  });
  edit->addSeparator();
  edit->addAction(tr("Pr&operties..."), this, [this] { OnProperties(); });
  m_designAction = edit->addAction(tr("&Design Mode"));
  m_designAction->setCheckable(true);
  connect(m_designAction, &QAction::toggled, this, [this](bool on) { OnDesignMode(on); });
}

void CHostWindow::BuildValuePanel() {
  m_valuePanel = new CValuePanel(&m_form);
  m_valueDock = new QDockWidget(tr("Data Inspector"), this);
  // The name the saved window state knows the dock by.
  m_valueDock->setObjectName(QStringLiteral("DataInspector"));
  m_valueDock->setWidget(m_valuePanel);
  m_valueDock->toggleViewAction()->setText(tr("Data &Inspector"));
  addDockWidget(Qt::RightDockWidgetArea, m_valueDock);
  for (QLabel*& l : m_status) {
    l = new QLabel;
    l->setContentsMargins(4, 0, 12, 0);
    statusBar()->addWidget(l);
  }
  m_valuePanel->SetOnRefresh([this](const HostViewState& s) { ShowStatus(s); });
  ShowStatus(m_valuePanel->State());
}

void CHostWindow::ShowStatus(const HostViewState& s) {
  const HostStatusText t = StatusTextOf(s);
  const QString texts[] = {t.offset, t.selection, t.mode, t.encoding};
  for (int i = 0; i < 4; ++i)
    if (m_status[i]->text() != texts[i]) m_status[i]->setText(texts[i]);
}

void CHostWindow::FillRecentMenu() {
  m_recentMenu->clear();
  const QStringList files = CRecentFiles::Files();
  for (int i = 0; i < files.size(); ++i) {
    QString path = files[i];
    QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(QString(path).replace(u'&', QStringLiteral("&&")));
    m_recentMenu->addAction(text, this, [this, path] { OnOpenRecent(path); });
  }
  m_recentMenu->setEnabled(!files.isEmpty());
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
  if (answer == QMessageBox::Yes) return OnSave();
  return true;
}

void CHostWindow::OnOpen() {
  if (!AskToKeepChanges()) return;
  QString path = QFileDialog::getOpenFileName(this, tr("Open"), Q(m_dataPath));
  if (!path.isEmpty()) OpenData(path);
}

void CHostWindow::OpenAsked(const QString& path) {
  if (AskToKeepChanges()) OpenData(path);
}

bool CHostWindow::OpenData(const QString& path) {
  std::string err;
  bool ok = m_form.LoadData(U(path), &err);
  if (ok) {
    m_dataPath = U(path);
    CRecentFiles::Add(path);
  } else {
    Fail(err);
  }
  UpdateTitle();
  return ok;
}

void CHostWindow::OnOpenRecent(const QString& path) {
  if (!QFileInfo::exists(path)) {
    CRecentFiles::Remove(path);
    QMessageBox::information(this, QStringLiteral("Tolvar Host"),
                             tr("%1 no longer exists; it has been taken off the recent files.").arg(path));
    return;
  }
  OpenAsked(path);
}

// To the file's own name (through the control's safe save, which keeps its
// mode); Save As for data that has none.
bool CHostWindow::OnSave() { return m_dataPath.empty() ? OnSaveAs() : SaveData(Q(m_dataPath)); }

bool CHostWindow::OnSaveAs() {
  QString path = QFileDialog::getSaveFileName(this, tr("Save As"), Q(m_dataPath));
  return !path.isEmpty() && SaveData(path);
}

bool CHostWindow::SaveData(const QString& path) {
  std::string err;
  bool ok = m_form.SaveData(U(path), &err);
  if (ok) {
    m_dataPath = U(path);
    CRecentFiles::Add(path);
  } else {
    Fail(err);
  }
  UpdateTitle();
  return ok;
}

void CHostWindow::dragEnterEvent(QDragEnterEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (urls.size() == 1 && urls[0].isLocalFile()) e->acceptProposedAction();
}

void CHostWindow::dropEvent(QDropEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (urls.size() != 1 || !urls[0].isLocalFile()) return;
  e->acceptProposedAction();
  // The question about unsaved changes waits until the drag has ended: the
  // program it came from is waiting for the drop's answer.
  QString path = urls[0].toLocalFile();
  QTimer::singleShot(0, this, [this, path] {
    activateWindow();
    OpenAsked(path);
  });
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

void CHostWindow::OnHelp() {
  std::string err;
  if (!ShowControlHelp(m_form.Control(), &err)) Fail(err);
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
  HostSettings().setValue(kGeometryKey, saveGeometry());
  HostSettings().setValue(kStateKey, saveState());
  e->accept();
  PostQuitMessage(0);
}

}  // namespace

int RunHostWindow(int argc, char** argv, const std::string& dataFile, const std::string& formFile, int quitAfterMs) {
  // The application object lives as long as the process (the window system
  // keeps using it), so it is made once and not deleted.
  static int s_argc = argc;
  QApplication* app = nullptr;
  UiStartWithDisplay([&] { app = new QApplication(s_argc, argv); });
  app->setQuitOnLastWindowClosed(false);
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tolvar.Host"));
  UiUsePackageIcon();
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

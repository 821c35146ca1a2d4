#include "HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

#include "base/CodePage.h"

namespace {

// Reads the help file's text in whichever of the two encodings it is in;
// the browser's own reading knows neither the file's name (not .html) nor
// code page 932.
class CHelpBrowser : public QTextBrowser {
 public:
  QVariant loadResource(int type, const QUrl& name) override {
    if (type != QTextDocument::HtmlResource || !name.isLocalFile()) return QTextBrowser::loadResource(type, name);
    QFile f(name.toLocalFile());
    if (!f.open(QIODevice::ReadOnly)) return QVariant();
    QByteArray bytes = f.readAll();
    std::string raw(bytes.constData(), static_cast<size_t>(bytes.size()));
    // UTF-8 when the bytes are valid UTF-8, else code page 932.
    return Cp932ToUtf8(Utf8ToCp932(raw)) == raw ? QString::fromUtf8(bytes) : QString::fromStdU16String(Cp932ToUtf16(raw));
  }
};

}  // namespace

CHelpWindow::CHelpWindow() : m_pView(new CHelpBrowser) {
  m_pView->setOpenExternalLinks(false);
  setCentralWidget(m_pView);
  QToolBar* bar = addToolBar(u"移動"_qs);
  bar->setMovable(false);
  m_pBack = bar->addAction(u"戻る"_qs);
  m_pBack->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
  m_pBack->setToolTip(u"戻る (Alt+←)"_qs);
  m_pForward = bar->addAction(u"進む"_qs);
  m_pForward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
  m_pForward->setToolTip(u"進む (Alt+→)"_qs);
  m_pBack->setEnabled(false);
  m_pForward->setEnabled(false);
  connect(m_pBack, &QAction::triggered, m_pView, &QTextBrowser::backward);
  connect(m_pForward, &QAction::triggered, m_pView, &QTextBrowser::forward);
  connect(m_pView, &QTextBrowser::backwardAvailable, m_pBack, &QAction::setEnabled);
  connect(m_pView, &QTextBrowser::forwardAvailable, m_pForward, &QAction::setEnabled);
  resize(640, 480);
  setWindowTitle(u"Winhlp32"_qs);
}

void CHelpWindow::Open(const QString& nativePath, const QString& shown) {
  QFileInfo info(nativePath);
  setWindowTitle(info.fileName() + u" - ヘルプ"_qs);
  QFile f(nativePath);
  if (!f.open(QIODevice::ReadOnly)) {
    m_pView->setPlainText(u"ヘルプ ファイル「"_qs + shown + u"」を開けません。"_qs);
    return;
  }
  // Through the browser's sources, so that the topics visited (the file's
  // anchors, other files beside it) make its history.
  m_pView->setSearchPaths({info.absolutePath()});
  m_pView->setSource(QUrl::fromLocalFile(info.absoluteFilePath()), QTextDocument::HtmlResource);
}

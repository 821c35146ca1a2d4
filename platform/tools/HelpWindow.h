// The help viewer's window: the help file (HTML, UTF-8 or code page 932)
// in a browser, with Back and Forward over the topics visited (Alt+Left,
// Alt+Right), as the help viewer of the original platform has them.
#pragma once
#include <QMainWindow>

class QAction;
class QTextBrowser;

class CHelpWindow : public QMainWindow {
 public:
  CHelpWindow();
  // Shows the file (a native path); shown names the file as the user gave it.
  void Open(const QString& nativePath, const QString& shown);

  QTextBrowser* Browser() const { return m_pView; }
  QAction* BackAction() const { return m_pBack; }
  QAction* ForwardAction() const { return m_pForward; }

 private:
  QTextBrowser* m_pView;
  QAction* m_pBack;
  QAction* m_pForward;
};

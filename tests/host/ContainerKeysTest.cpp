// A Qt container like the host's window (a menu bar and shortcuts around a
// form of the window system) with a window inside that pre-translates its
// own keys, as the control does. Keys come through Qt's test library, which
// delivers them as the display does: the focus widget is asked first
// (ShortcutOverride), then the shortcut map, then the key itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTest>

#include "testkit/TempFolder.h"
#include "testkit/UiDriver.h"
#include "ui/Ui.h"

namespace {

// Takes Ctrl+C and Ctrl+O before the container, as an active control
// takes its own keys; keeps the key and character messages it is handed.
class CKeyWnd : public CWnd {
 public:
  std::vector<UINT> preKeys, keys, chars;
  BOOL PreTranslateMessage(MSG* p) override {
    if (p->message != WM_KEYDOWN || p->wParam == VK_CONTROL || p->wParam == VK_SHIFT) return FALSE;
    preKeys.push_back(static_cast<UINT>(p->wParam));
    return (GetKeyState(VK_CONTROL) & 0x8000) && (p->wParam == 'C' || p->wParam == 'O');
  }
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if ((m == WM_KEYDOWN || m == WM_SYSKEYDOWN) && wp != VK_CONTROL && wp != VK_MENU && wp != VK_SHIFT)
      keys.push_back(static_cast<UINT>(wp));
    if (m == WM_CHAR || m == WM_SYSCHAR) chars.push_back(static_cast<UINT>(wp));
    return CWnd::WindowProc(m, wp, lp);
  }
};

class ContainerKeysTest : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  CWnd form;
  CKeyWnd child;
  QMainWindow* container = nullptr;
  QMenu* file = nullptr;
  int copies = 0, opens = 0, saves = 0;

  void SetUp() override {
    LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
    ASSERT_TRUE(form.CreateEx(0, cls, "ContainerKeysForm", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr));
    ASSERT_TRUE(child.Create(cls, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &form, 1));
    PumpMessages();
    QWidget* formWidget = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == QStringLiteral("ContainerKeysForm")) formWidget = w;
    ASSERT_TRUE(formWidget);
    // The container's shortcuts: one on a key the window takes (Ctrl+C),
    // others on keys it leaves (Ctrl+O: taken too; Ctrl+S: left).
    container = new QMainWindow;
    container->setCentralWidget(formWidget);
    file = container->menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Copy"), container, [this] { ++copies; })->setShortcut(Qt::CTRL | Qt::Key_C);
    file->addAction(QStringLiteral("Open"), container, [this] { ++opens; })->setShortcut(Qt::CTRL | Qt::Key_O);
    file->addAction(QStringLiteral("Save"), container, [this] { ++saves; })->setShortcut(Qt::CTRL | Qt::Key_S);
    container->show();
    QApplication::setActiveWindow(container);
    child.SetFocus();
    PumpMessages();
    ASSERT_EQ(::GetFocus(), child.m_hWnd);
  }
  void TearDown() override {
    child.DestroyWindow();
    form.DestroyWindow();
    PumpMessages();
    delete container;
  }
  void Click(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    if (text.isEmpty()) QTest::keyClick(QApplication::focusWidget(), key, mods);
    else QTest::keyClick(QApplication::focusWidget(), text.at(0).toLatin1(), mods);
    PumpMessages();
  }
};

TEST_F(ContainerKeysTest, TheWindowKeepsTheKeysItTakesAndTheContainerGetsTheOthers) {
  // Taken by the window's pre-translation: the container's own shortcuts on
  // the same keys stay silent, and nothing is dispatched.
  Click(Qt::Key_C, Qt::ControlModifier);
  Click(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(child.preKeys, (std::vector<UINT>{'C', 'O'}));
  EXPECT_EQ(copies + opens, 0);
  EXPECT_TRUE(child.keys.empty());

  // Left by it, and a shortcut of the container: the container's command,
  // neither the key nor its character reach the window.
  Click(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(child.keys.empty());
  EXPECT_TRUE(child.chars.empty());

  // Left by it and no shortcut (plain typing, Ctrl with another letter): the
  // window's own, with their characters.
  Click(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  Click(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(child.keys, (std::vector<UINT>{'A', 'Z'}));
  EXPECT_EQ(child.chars, (std::vector<UINT>{'a', 26}));

  // Alt with the menu's letter opens the container's menu.
  EXPECT_FALSE(file->isVisible());
  Click(Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(file->isVisible());
  EXPECT_EQ(child.keys.size(), 2u);
  file->close();
  EXPECT_EQ(copies + opens, 0);
}

// A style that navigates menu bars by Alt (as the host's menu bar does), or
// one that does not.
class CAltMenuStyle : public QProxyStyle {
 public:
  explicit CAltMenuStyle(bool bAlt) : m_bAlt(bAlt) {}
  int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
    return h == SH_MenuBar_AltKeyNavigation ? m_bAlt : QProxyStyle::styleHint(h, o, w, r);
  }

 private:
  bool m_bAlt;
};

// F10, and Alt pressed and released alone, are the menu key: the window
// leaves them, and the container's menu bar takes the keyboard. Where the
// style navigates menu bars by Alt the bar highlights its first menu and
// Esc gives the keys back to the window; elsewhere the first menu opens.
TEST_F(ContainerKeysTest, TheMenuKeyGivesTheContainersMenuBarTheKeyboard) {
  QMenuBar* bar = container->menuBar();
  container->menuBar()->addMenu(QStringLiteral("&Edit"));
  const struct {
    const char* name;
    bool altNavigation;
    std::vector<std::pair<Qt::Key, bool>> keys;  // key, pressed (else released)
  } cases[] = {
      {"F10", true, {{Qt::Key_F10, true}, {Qt::Key_F10, false}}},
      {"Alt alone", true, {{Qt::Key_Alt, true}, {Qt::Key_Alt, false}}},
      {"F10, menus opened", false, {{Qt::Key_F10, true}, {Qt::Key_F10, false}}},
      {"Alt alone, menus opened", false, {{Qt::Key_Alt, true}, {Qt::Key_Alt, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* style = new CAltMenuStyle(c.altNavigation);
    bar->setStyle(style);
    for (const auto& [key, down] : c.keys) {
      Qt::KeyboardModifiers mods = key == Qt::Key_Alt && down ? Qt::AltModifier : Qt::NoModifier;
      if (down) QTest::keyPress(QApplication::focusWidget(), key, mods);
      else QTest::keyRelease(QApplication::focusWidget(), key, mods);
      PumpMessages();
    }
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    if (c.altNavigation) {
      EXPECT_TRUE(bar->hasFocus());
      EXPECT_FALSE(file->isVisible());
      // Right moves to the next menu: the bar has the keys.
      QTest::keyClick(bar, Qt::Key_Right);
      EXPECT_NE(bar->activeAction(), file->menuAction());
      QTest::keyClick(bar, Qt::Key_Escape);
    } else {
      EXPECT_TRUE(file->isVisible());
      file->close();
    }
    PumpMessages();
    EXPECT_EQ(::GetFocus(), child.m_hWnd);
    EXPECT_TRUE(UiWidgetHasFocus(child.m_hWnd)) << "the keys are the window's again";
    bar->setStyle(nullptr);
    delete style;
  }
  // Alt with another key is no menu key (Alt+A, no menu of that letter),
  // nor is Shift+F10 (the context-menu key), even when Shift goes first:
  // the keys go to the window and the bar stays as it was.
  QWidget* at = QApplication::focusWidget();
  child.keys.clear();
  QTest::keyPress(at, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyClick(at, Qt::Key_A, Qt::AltModifier);
  QTest::keyRelease(at, Qt::Key_Alt);
  QTest::keyPress(at, Qt::Key_Shift, Qt::ShiftModifier);
  QTest::keyPress(at, Qt::Key_F10, Qt::ShiftModifier);
  QTest::keyRelease(at, Qt::Key_Shift);
  QTest::keyRelease(at, Qt::Key_F10);
  PumpMessages();
  EXPECT_EQ(bar->activeAction(), nullptr);
  EXPECT_FALSE(file->isVisible());
  EXPECT_EQ(::GetFocus(), child.m_hWnd);
  EXPECT_EQ(child.keys, (std::vector<UINT>{'A', VK_F10}));
}

}  // namespace

// The help viewer: a help file in either encoding, its topics followed by
// their links, and Back and Forward (Alt+Left, Alt+Right) over the topics
// visited.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextBrowser>

#include "HelpWindow.h"
#include "base/CodePage.h"
#include "testkit/TempFolder.h"

namespace {

// Returns the one QApplication of the process, reusing an instance that already exists because Qt
// allows only one. It is never deleted, so it outlives every fixture.
QApplication& App() {
  // QApplication keeps references to argc and argv for its whole life, hence static storage for
  // both.
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = QCoreApplication::instance() ? static_cast<QApplication*>(QCoreApplication::instance())
                                                          : new QApplication(argc, argv);
  return *app;
}

// In C++20 a u8 literal is made of char8_t, which does not convert to std::string; the cast keeps
// its UTF-8 bytes as they are.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The order of the links matters: Follow(0) takes Keys, Follow(1) takes Other. The named anchor
// has no href, so Tab does not stop at it.
const char kHelp[] =
    "<html><body><h1>Top</h1><p><a href=\"#keys\">Keys</a> <a href=\"other.hlp\">Other</a></p>"
    "<p style=\"margin-top:2000px\"><a name=\"keys\">Keys here</a></p></body></html>";

class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteNativeFile(dir / "Tolvar.hlp", kHelp);
    WriteNativeFile(dir / "other.hlp", U8(u8"<html><body><h1>その他</h1></body></html>"));
    w.Open(QString::fromStdString(dir / "Tolvar.hlp"), QStringLiteral("Tolvar.hlp"));
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  // Follows the n-th link as the keyboard does: Tab to it, Enter.
  void Follow(int n) {
    // Tab goes on from the cursor, so starting at the top makes n the link's place in the page:
    // Follow(1) presses Tab twice, past Keys to Other.
    w.Browser()->setFocus();
    w.Browser()->moveCursor(QTextCursor::Start);
    for (int i = 0; i <= n; ++i) QTest::keyClick(w.Browser(), Qt::Key_Tab);
    QTest::keyClick(w.Browser(), Qt::Key_Return);
    QApplication::processEvents();
  }
  void Key(Qt::Key k) {
    QTest::keyClick(w.Browser(), k, Qt::AltModifier);
    QApplication::processEvents();
  }
  // The # is added even without a fragment, so the top of the file reads "Tolvar.hlp#".
  QString Where() const { return w.Browser()->source().fileName() + u'#' + w.Browser()->source().fragment(); }

  CTempFolder dir;
  // The application first.
  QApplication& app = App();
  // Declared last: a widget needs the application to exist first, and the window is destroyed
  // before the folder it reads from.
  CHelpWindow w;
};

TEST_F(HelpViewer, BackAndForwardGoOverTheTopicsVisited) {
  EXPECT_EQ(w.windowTitle(), u"Tolvar.hlp - ヘルプ"_qs);
  EXPECT_EQ(Where(), u"Tolvar.hlp#"_qs);
  EXPECT_FALSE(w.BackAction()->isEnabled());
  EXPECT_FALSE(w.ForwardAction()->isEnabled());
  Follow(0);
  EXPECT_EQ(Where(), u"Tolvar.hlp#keys"_qs);
  EXPECT_TRUE(w.BackAction()->isEnabled());
  Key(Qt::Key_Left);
  EXPECT_EQ(Where(), u"Tolvar.hlp#"_qs);
  EXPECT_TRUE(w.ForwardAction()->isEnabled());
  Key(Qt::Key_Right);
  EXPECT_EQ(Where(), u"Tolvar.hlp#keys"_qs);
  EXPECT_FALSE(w.ForwardAction()->isEnabled());
  // Another file is a topic too; back from it comes to where it was left.
  Follow(1);
  // The history is now top, #keys, other.hlp, so two steps back reach the top and the third must
  // change nothing.
  EXPECT_EQ(Where(), u"other.hlp#"_qs);
  EXPECT_TRUE(w.Browser()->toPlainText().contains(u"その他"_qs));
  Key(Qt::Key_Left);
  EXPECT_EQ(Where(), u"Tolvar.hlp#keys"_qs);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);  // nothing further back
  EXPECT_EQ(Where(), u"Tolvar.hlp#"_qs);
  EXPECT_FALSE(w.BackAction()->isEnabled());
}

TEST_F(HelpViewer, AHelpFileInCodePage932ReadsAsItsText) {
  // The page declares no charset, so only its bytes tell the encoding; other.hlp above is the
  // UTF-8 case.
  WriteNativeFile(dir / "sjis.hlp", Utf8ToCp932(U8(u8"<html><body><p>ヘルプの本文</p></body></html>")));
  w.Open(QString::fromStdString(dir / "sjis.hlp"), QStringLiteral("sjis.hlp"));
  EXPECT_TRUE(w.Browser()->toPlainText().contains(u"ヘルプの本文"_qs)) << w.Browser()->toPlainText().toStdString();
  // This file is never written: the page shown instead must name it.
  w.Open(QString::fromStdString(dir / "none.hlp"), QStringLiteral("none.hlp"));
  EXPECT_TRUE(w.Browser()->toPlainText().contains(u"none.hlp"_qs));
}

}  // namespace

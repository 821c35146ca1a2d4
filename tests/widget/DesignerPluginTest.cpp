// The Qt Designer plugin as Designer takes it: loaded with QPluginLoader, its
// entry for the widget box, and a widget from createWidget that works.
#include <QPluginLoader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "WidgetApp.h"

namespace {

TEST(DesignerPlugin, LoadsAndMakesAWorkingWidget) {
  CTempPrefix prefix;
  CMessageBoxRecorder boxes{0};
  WidgetApp();
  QPluginLoader loader(QStringLiteral(TOLVAR_DESIGNER_PLUGIN));
  ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
  EXPECT_EQ(loader.metaData().value(QStringLiteral("IID")).toString(),
            QStringLiteral("org.qt-project.Qt.QDesignerCustomWidgetInterface"));
  auto* entry = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name(), QStringLiteral("TolvarWidget"));
  EXPECT_EQ(entry->group(), QStringLiteral("Tolvar"));
  EXPECT_EQ(entry->includeFile(), QStringLiteral("TolvarWidget.h"));
  EXPECT_FALSE(entry->isContainer());
  EXPECT_FALSE(entry->icon().isNull());
  EXPECT_FALSE(entry->toolTip().isEmpty());
  EXPECT_TRUE(entry->domXml().contains(QStringLiteral("class=\"TolvarWidget\"")));
  entry->initialize(nullptr);
  EXPECT_TRUE(entry->isInitialized());

  QWidget form;
  QWidget* made = entry->createWidget(&form);
  auto* editor = qobject_cast<TolvarWidget*>(made);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->parentWidget(), &form);
  ASSERT_TRUE(editor->isValid()) << editor->lastError().toStdString();
  // Designer's property editor sets what the .ui file holds.
  EXPECT_TRUE(editor->setProperty("textEncode", QVariant::fromValue(TolvarWidget::EncodeAnsi)));
  EXPECT_EQ(editor->textEncode(), TolvarWidget::EncodeAnsi);
  ASSERT_TRUE(editor->setData(QByteArray("\x82\xa0xyz", 5)));
  EXPECT_EQ(editor->dataLength(), 5);
  EXPECT_EQ(editor->data(), QByteArray("\x82\xa0xyz", 5));
  delete made;
  PumpAll();
}

}  // namespace

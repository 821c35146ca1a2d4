// The Qt Designer plugin of TolvarWidget: the widget in Designer's widget
// box under "Tolvar", its properties in the property editor, and the entry
// that .ui files name, which uic turns into #include "TolvarWidget.h".
#pragma once
#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

class TolvarDesignerPlugin : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  explicit TolvarDesignerPlugin(QObject* parent = nullptr);

  QString name() const override;
  QString group() const override;
  QString toolTip() const override;
  QString whatsThis() const override;
  QString includeFile() const override;
  QIcon icon() const override;
  bool isContainer() const override;
  QWidget* createWidget(QWidget* parent) override;
  bool isInitialized() const override;
  void initialize(QDesignerFormEditorInterface* core) override;
  QString domXml() const override;

 private:
  bool m_bInitialized = false;
};

// TolvarWidget: the Tolvar binary editor as a Qt widget. It creates the
// control (by its ProgID TOLVAR.TolvarCtrl.1 when it is registered, else
// from the Tolvar.ocx beside the program or of the installed package), fills
// itself with it and follows its size and focus. The control's properties
// are Qt properties, its methods take Qt types, and its events are signals.
//
//   auto* editor = new TolvarWidget(parent);
//   if (!editor->loadFrom(path)) qWarning() << editor->lastError();
//   connect(editor, &TolvarWidget::selectionChanged, this, [=] { ... editor->selStart() ... });
//
// A call the control refuses answers false (or an empty result) and keeps
// the control's error in lastError() and lastErrorCode(); none throws.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <memory>

#if defined(TOLVAR_WIDGET_LIBRARY)
#define TOLVAR_WIDGET_EXPORT Q_DECL_EXPORT
#else
#define TOLVAR_WIDGET_EXPORT Q_DECL_IMPORT
#endif

class TolvarWidgetPrivate;

class TOLVAR_WIDGET_EXPORT TolvarWidget : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor fixBackColor READ fixBackColor WRITE setFixBackColor)
  Q_PROPERTY(QColor fixForeColor READ fixForeColor WRITE setFixForeColor)
  Q_PROPERTY(QColor editBackColor READ editBackColor WRITE setEditBackColor)
  Q_PROPERTY(QColor editForeColor READ editForeColor WRITE setEditForeColor)
  Q_PROPERTY(QColor editCurColor READ editCurColor WRITE setEditCurColor)
  Q_PROPERTY(QFont dispFont READ dispFont WRITE setDispFont)
  Q_PROPERTY(int selStart READ selStart NOTIFY selectionChanged DESIGNABLE false STORED false)
  Q_PROPERTY(int selEnd READ selEnd NOTIFY selectionChanged DESIGNABLE false STORED false)
  Q_PROPERTY(bool modified READ isModified NOTIFY modifiedChanged DESIGNABLE false STORED false)
  Q_PROPERTY(int dataLength READ dataLength NOTIFY dataChanged DESIGNABLE false STORED false)
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
  Q_PROPERTY(bool popupMenu READ hasPopupMenu WRITE setPopupMenu)
  Q_PROPERTY(int undoBufSize READ undoBufSize WRITE setUndoBufSize)
  Q_PROPERTY(int undoMax READ undoMax WRITE setUndoMax)
  Q_PROPERTY(TextEncode textEncode READ textEncode WRITE setTextEncode)
  // 932 (Shift-JIS), 51932 (EUC-JP) or 65001 (UTF-8); the control refuses
  // any other value and keeps its own.
  Q_PROPERTY(int textCodePage READ textCodePage WRITE setTextCodePage)
  Q_PROPERTY(bool searchWholeChars READ searchWholeChars WRITE setSearchWholeChars)
  Q_PROPERTY(BorderStyle borderStyle READ borderStyle WRITE setBorderStyle)
  Q_PROPERTY(qint32 hWnd READ hWnd DESIGNABLE false STORED false)
  // The control's Enabled is the widget's own enabled, kept alike.

 public:
  // The text pane: Shift-JIS, one character a byte, or none.
  enum TextEncode { EncodeAnsi = 1, EncodeSjis = 0, EncodeNone = -1 };
  Q_ENUM(TextEncode)
  enum BorderStyle { BorderNone = 0, BorderSingle = 1 };
  Q_ENUM(BorderStyle)

  explicit TolvarWidget(QWidget* parent = nullptr);
  ~TolvarWidget() override;

  // Whether the control was made; when not, lastError() says why.
  bool isValid() const;
  // Where the control came from: the module loaded and how it was found.
  QString controlSource() const;

  QColor fixBackColor() const;
  void setFixBackColor(const QColor& c);
  QColor fixForeColor() const;
  void setFixForeColor(const QColor& c);
  QColor editBackColor() const;
  void setEditBackColor(const QColor& c);
  QColor editForeColor() const;
  void setEditForeColor(const QColor& c);
  QColor editCurColor() const;
  void setEditCurColor(const QColor& c);
  QFont dispFont() const;
  void setDispFont(const QFont& f);
  // The anchor and the caret (the moving end) of the selection.
  int selStart() const;
  int selEnd() const;
  bool isModified() const;
  int dataLength() const;
  bool isReadOnly() const;
  void setReadOnly(bool b);
  bool hasPopupMenu() const;
  void setPopupMenu(bool b);
  // In 64 KiB units, 1 to 16, and records, 1 to 256: values out of range are
  // clamped by the control; both reach the history when its window is made.
  int undoBufSize() const;
  void setUndoBufSize(int n);
  int undoMax() const;
  void setUndoMax(int n);
  TextEncode textEncode() const;
  void setTextEncode(TextEncode e);
  int textCodePage() const;
  void setTextCodePage(int codePage);
  bool searchWholeChars() const;
  void setSearchWholeChars(bool b);
  BorderStyle borderStyle() const;
  void setBorderStyle(BorderStyle s);
  qint32 hWnd() const;

  // The whole data. Reading all of it clears modified, as the control's
  // GetData does (modifiedChanged tells it).
  Q_INVOKABLE QByteArray data() const;
  // Replaces the data (more than 16 MiB is cut after the control's notice)
  // and starts the view anew; modified becomes false.
  Q_INVOKABLE bool setData(const QByteArray& bytes);
  Q_INVOKABLE QByteArray selectedData() const;
  // Replaces the selection with the bytes, as a paste does (undoable).
  Q_INVOKABLE bool setSelectedData(const QByteArray& bytes);
  Q_INVOKABLE bool loadFrom(const QString& path);
  Q_INVOKABLE bool saveAs(const QString& path);
  // Anchor at start, caret at end; a value outside the data means its end.
  Q_INVOKABLE bool select(qint64 start, qint64 end);
  Q_INVOKABLE void aboutBox();

  // The last refusal: the control's description and its error code (an
  // HRESULT such as 0x800A0035), or empty and 0 after a call that succeeded.
  QString lastError() const;
  qint32 lastErrorCode() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The anchor or the caret moved (once per command or call).
  void selectionChanged();
  // The data changed (once per command or call; a replace-all is one).
  void dataChanged();
  void modifiedChanged(bool modified);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  friend class TolvarWidgetPrivate;
  std::unique_ptr<TolvarWidgetPrivate> d;
};

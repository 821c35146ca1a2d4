// The widget of an edit field, shared by the edit control and the combo box
// whose edit field it is. Only platform/ui includes this.
#pragma once
#include <QLineEdit>

#include "ui/Controls_p.h"

namespace ui {

class CEditWidget : public QLineEdit {
 public:
  CEditWidget(Window* w, QWidget* parent);
  HWND m_hWnd;
  size_t m_limit = 32767;   // bytes of code page 932
  bool m_autoScroll = true;  // without it, typing stops at the field's width
  unsigned char m_lead = 0;  // the first byte of a double-byte character
  bool m_quiet = false;      // no EN_CHANGE while the text is set up
  bool m_typing = false;     // the change comes from the user's keys

  // The default processing of a key (navigation keys only).
  void BaseKey(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }
  // Inserts in place of the selection if the limits allow; false when refused.
  bool InsertChecked(const QString& s, bool typed);

 protected:
  bool event(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
};

CEditWidget* EditWidgetOf(HWND h);

}  // namespace ui

// The widget of an edit field, shared by the edit control and the combo box
// whose edit field it is. Only platform/ui includes this.
#pragma once
#include <QLineEdit>

#include "ui/Controls_p.h"

namespace ui {

class CEditWidget : public QLineEdit, public CControl {
 public:
  CEditWidget(Window* w, QWidget* parent);

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnNcDestroy() override;

  // The text changes because of the user's keys (WM_CHAR, WM_KEYDOWN).
  bool Typing() const { return m_typing.Active(); }

 protected:
  bool event(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 private:
  // Inserts in place of the selection if the limits allow; false when refused.
  bool InsertChecked(const QString& s, bool typed);
  void Selection(int* start, int* end) const;
  LRESULT GetText(WPARAM size, LPSTR out) const;
  LRESULT GetSel(DWORD* start, DWORD* end) const;
  void SetSel(int start, int end);
  void OnChar(unsigned char c);
  void OnKeyDown(WPARAM vk, LPARAM lp);
  void CopySelection(bool cut);
  void Paste();
  bool InCombo() const;

  size_t m_limit = 32767;    // bytes of code page 932
  bool m_autoScroll = true;  // without it, typing stops at the field's width
  unsigned char m_lead = 0;  // the first byte of a double-byte character
  CReentryGuard m_settingUp;  // no EN_CHANGE while the text is set up
  CReentryGuard m_typing;
};

CEditWidget* EditWidgetOf(HWND h);

}  // namespace ui

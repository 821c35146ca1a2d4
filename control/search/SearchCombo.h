// CSearchCombo: the hexadecimal search and replacement boxes. Only digits,
// blanks and the editing control characters reach the edit field; Ctrl+V
// pastes the private clipboard block as hexadecimal text, or text that holds
// only digits and separators.
#pragma once
#include "ui/Controls.h"

class CSearchCombo : public CComboBox {
 public:
  ~CSearchCombo() override = default;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The box's own paste; TRUE when the keystroke is used up.
  BOOL Paste();
};

// The search dialogs' type buttons: shows the box of the chosen type in
// place of the other one and gives it the focus.
void ShowDataBox(CWnd* pDialog, CComboBox& shown, CComboBox& hidden);

// The property dialog: one row per property of the control's type library,
// each with an editor for its kind (colour, font, boolean, enumeration,
// number, text); OK and Apply write the changed ones and show what the
// control refused, with its description.
#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "PropertyModel.h"

class QGridLayout;
class QWidget;

class CPropertyDialog : public QDialog {
 public:
  CPropertyDialog(IDispatch* pDisp, QWidget* parent);

 private:
  struct Row {
    PropertyInfo info;
    QWidget* editor = nullptr;
    std::function<bool(std::string* pError)> apply;  // writes a changed value; false with the error
  };
  void Build();
  bool Apply();

  IDispatch* m_pDisp;
  QGridLayout* m_grid = nullptr;
  QWidget* m_body = nullptr;
  std::vector<Row> m_rows;
};

// The property dialog: one row per property of the control's type library,
// each with an editor for its kind (colour, font, boolean, enumeration,
// number, text); OK and Apply write the changed ones and show what the
// control refused, with its description. Read-only properties show their
// value greyed; those the control answers at run time only say so.
#pragma once
#include <QDialog>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PropertyModel.h"

class QDialogButtonBox;
class QGridLayout;
class QWidget;

class CPropertyDialog : public QDialog {
 public:
  CPropertyDialog(IDispatch* pDisp, QWidget* parent);

  // Writes the changed values and shows the control's own afterwards; false,
  // after telling the user (or into *pErrors), when the control refused some.
  bool Apply(std::string* pErrors = nullptr);
  // What the dialog shows, for the script mode: its title and buttons, and
  // each row's name, editor, whether it can be edited, its text and note.
  nlohmann::ordered_json Describe() const;
  // Presses a row's button; pfnAnswer sees the dialog it opens as it opens,
  // may change it, and says whether to accept it. False without such a row.
  bool Press(const std::string& name, const std::function<bool(QDialog*)>& pfnAnswer);

 private:
  struct Row {
    PropertyInfo info;
    QWidget* editor = nullptr;
    std::string note;                                 // "read-only", "run time only", or empty
    std::function<bool(std::string* pError)> apply;  // writes a changed value; false with the error
  };
  void Build();
  QWidget* EditorFor(const PropertyInfo& p, const VARIANT& v, Row* pRow);
  QWidget* FontEditor(const std::string& name, Row* pRow);

  IDispatch* m_pDisp;
  QGridLayout* m_grid = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
  QWidget* m_body = nullptr;
  std::vector<Row> m_rows;
};

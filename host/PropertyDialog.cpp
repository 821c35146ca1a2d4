/*
 * Shows the properties of a control as rows of editors and writes the changed ones back. Build
 * reads the properties and gives each row a widget and, where it can be written, an apply closure
 * that remembers the value first read. Apply runs those closures and then calls Build again, which
 * destroys the old widgets and closures together, so a widget pointer must not be kept across it.
 * Describe and Press let a caller read the rows and work a button without a user, and
 * PropertyDialogCommand joins them into one scripted request.
 */
#include "PropertyDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>
#include <memory>

#include "DispCall.h"
#include "GridFonts.h"
#include "HostText.h"
#include "PropertyDialogScript.h"
#include "ScriptValue.h"
#include "base/CodePage.h"
#include "ole/OleError.h"
#include "ole/OleVariant.h"
#include "ui/WinGdi.h"

using json = nlohmann::ordered_json;

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// A property read by name; false with the control's description and code.
bool GetProp(IDispatch* d, const std::string& name, VARIANT* out, std::string* err, SCODE* pScode = nullptr) {
  std::vector<VARIANT> none;
  DispAnswer a;
  InvokeByName(d, name, DispKind::Get, none, &a);
  if (FAILED(a.hr)) {
    *err = a.description;
    if (pScode) *pScode = a.scode;
    return false;
  }
  // VariantCopy clears its target first, so out must have been initialised; the caller clears the
  // copy afterwards. On failure out is left as it was.
  VariantCopy(out, &a.result);
  return true;
}

// The variant is passed as a plain structure, so a string inside it still belongs to the caller
// and must live until the call returns.
bool PutProp(IDispatch* d, const std::string& name, VARIANT v, std::string* err) {
  std::vector<VARIANT> args = {v};
  DispAnswer a;
  InvokeByName(d, name, DispKind::Put, args, &a);
  if (FAILED(a.hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(a.scode));
    *err = name + ": " + a.description + " (" + code + ")";
    return false;
  }
  return true;
}

// A value as a number; 0 when it does not convert.
LONG AsLong(const VARIANT& v) {
  COleVariant c;
  return SUCCEEDED(c.ChangeType(VT_I4, &v)) ? c.lVal : 0;
}
double AsDouble(const VARIANT& v) {
  COleVariant c;
  return SUCCEEDED(c.ChangeType(VT_R8, &v)) ? c.dblVal : 0;
}

COleVariant Bool(bool b) { return COleVariant(static_cast<LONG>(b), VT_BOOL); }

// OLE_COLOR is 0x00BBGGRR; a system colour (high bit) has no RGB of its own.
QColor ColorOf(LONG c) {
  // Red is the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}
// The top byte stays zero, so a picked colour is a plain RGB value and never a system colour.
LONG OleColorOf(const QColor& q) { return q.red() | (q.green() << 8) | (q.blue() << 16); }

// A button that shows a value: a reader hears the value as its description,
// its name being the property's.
void ShowValue(QPushButton* b, const QString& text) {
  b->setText(text);
  // In button text "&&" draws one ampersand, while a description is taken literally, so the
  // doubling is undone there.
  b->setAccessibleDescription(QString(text).replace("&&", "&"));
}

void ShowColor(QPushButton* b, LONG c) {
  ShowValue(b, QString::asprintf("&&H%08X&&", static_cast<unsigned>(c)));
  if (!(c & 0x80000000)) {
    QColor q = ColorOf(c);
    // The text colour follows the background so that the number stays legible: lightness below 128
    // takes white.
    b->setStyleSheet(QString("background-color: %1; color: %2").arg(q.name(), q.lightness() < 128 ? "white" : "black"));
  }
}

QString FontText(const std::string& face, double points) { return QString("%1, %2pt").arg(Q(face)).arg(points); }

std::string ReadOnlyText() { return HostTr("CPropertyDialog", "read-only").toStdString(); }
std::string RunTimeOnlyText() { return HostTr("CPropertyDialog", "available at run time only").toStdString(); }
QString TitleText() { return HostTr("CPropertyDialog", "Properties"); }

QLabel* GreyLabel(const std::string& text) {
  auto* l = new QLabel(Q(text));
  l->setEnabled(false);
  l->setWordWrap(true);
  return l;
}

}  // namespace

CPropertyDialog::CPropertyDialog(IDispatch* pDisp, QWidget* parent) : QDialog(parent), m_pDisp(pDisp) {
  setWindowTitle(TitleText());
  auto* outer = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  outer->addWidget(scroll);
  m_body = new QWidget;
  m_grid = new QGridLayout(m_body);
  scroll->setWidget(m_body);
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
  outer->addWidget(m_buttons);
  connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
    // OK closes the dialog only when every changed value was accepted; after an error it stays
    // open with the rebuilt rows.
    if (Apply()) accept();
  });
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { Apply(); });
  resize(520, 600);
  Build();
}

// Works on the font through dotted names such as name + ".Size", not through a font object. The
// state is shared by the click handler and the apply closure, both of which outlive this call.
QWidget* CPropertyDialog::FontEditor(const std::string& name, Row* pRow) {
  IDispatch* d = m_pDisp;
  VARIANT face, size, bold, italic;
  VariantInit(&face), VariantInit(&size), VariantInit(&bold), VariantInit(&italic);
  std::string e;
  // Name and size are required. Bold and italic are not: when their read fails the variant stays
  // empty and counts as false below.
  bool ok = GetProp(d, name + ".Name", &face, &e) && GetProp(d, name + ".Size", &size, &e);
  GetProp(d, name + ".Bold", &bold, &e);
  GetProp(d, name + ".Italic", &italic, &e);
  struct State {
    std::string face, originalFace;
    QString family;  // the installed family the original face is drawn with
    QFont font, original;
    bool changed = false;
  };
  auto st = std::make_shared<State>();
  if (ok) {
    json j = VariantToJson(face);
    st->face = st->originalFace = j.is_string() ? j.get<std::string>() : std::string();
    double points = AsDouble(size);
    // The font dialog knows installed families only: it opens on the one the
    // face is drawn with, and keeping that family keeps the face's own name.
    st->family = Q(st->face);
    if (!QFontDatabase::hasFamily(st->family))
      st->family = Q(GetSubstituteFamily(Utf8ToCp932(st->face).c_str()));
    st->font = QFont(st->family);
    // Qt refuses a point size of zero or less, so 9 takes its place.
    st->font.setPointSizeF(points > 0 ? points : 9);
    st->font.setBold(bold.vt == VT_BOOL && bold.boolVal);
    st->font.setItalic(italic.vt == VT_BOOL && italic.boolVal);
    // Copied after the substitution and the default size, so neither of them counts as a change by
    // the user.
    st->original = st->font;
  }
  VariantClear(&face), VariantClear(&size), VariantClear(&bold), VariantClear(&italic);
  // The label is returned with no apply closure set, so Apply passes over this row.
  if (!ok) return GreyLabel(e);
  auto* b = new QPushButton;
  ShowValue(b, FontText(st->face, st->font.pointSizeF()));
  connect(b, &QPushButton::clicked, this, [this, b, st] {
    QFontDialog dlg(st->font, this);
    OfferGridFonts(&dlg);
    // What the dialog shows at first may differ from the control's font (a
    // face without a bold style shows plain): only what the user changed
    // from that counts.
    const QFont shown = dlg.currentFont();
    if (dlg.exec() != QDialog::Accepted) return;
    QFont picked = dlg.selectedFont();
    if (picked.family() != shown.family()) {
      // Say face A is drawn with family B. Picking C sets the face to C; picking B later restores
      // A, and the name is then not written at all.
      st->face = picked.family() == st->family ? st->originalFace : picked.family().toStdString();
      st->font.setFamily(picked.family());
    }
    if (picked.pointSizeF() != shown.pointSizeF()) st->font.setPointSizeF(picked.pointSizeF());
    if (picked.bold() != shown.bold()) st->font.setBold(picked.bold());
    if (picked.italic() != shown.italic()) st->font.setItalic(picked.italic());
    st->changed = true;
    ShowValue(b, FontText(st->face, st->font.pointSizeF()));
  });
  // Writes in the order name, size, bold, italic and stops at the first refusal. Parts written
  // before that stay in the control, and the rebuild after Apply shows them.
  pRow->apply = [d, name, st](std::string* err) {
    if (!st->changed) return true;
    // Only what the user changed, so a new size keeps the face and its name.
    if (st->face != st->originalFace) {
      // faceArg holds the converted string, so it has to stay in scope until PutProp returns.
      ScriptArg faceArg;
      std::string ignored;
      JsonToArg(json(st->face), &faceArg, &ignored);
      if (!PutProp(d, name + ".Name", faceArg.v, err)) return false;
    }
    if (st->font.pointSizeF() != st->original.pointSizeF() &&
        !PutProp(d, name + ".Size", COleVariant(st->font.pointSizeF()), err))
      return false;
    if (st->font.bold() != st->original.bold() && !PutProp(d, name + ".Bold", Bool(st->font.bold()), err))
      return false;
    return st->font.italic() == st->original.italic() || PutProp(d, name + ".Italic", Bool(st->font.italic()), err);
  };
  return b;
}

// Makes the widget for one value and sets pRow->apply, which returns true without writing when the
// value is unchanged. The closures hold bare widget pointers, valid until Build deletes the
// widgets and clears the rows.
QWidget* CPropertyDialog::EditorFor(const PropertyInfo& p, const VARIANT& v, Row* pRow) {
  std::string name = p.name;
  IDispatch* d = m_pDisp;
  switch (p.kind) {
    case PropKind::Color: {
      auto* b = new QPushButton;
      // A button cannot hold the number itself, so the click handler and the apply closure share
      // it here.
      auto value = std::make_shared<LONG>(AsLong(v));
      LONG original = *value;
      ShowColor(b, *value);
      connect(b, &QPushButton::clicked, this, [this, b, value] {
        QColor c = QColorDialog::getColor(ColorOf(*value), this);
        // Cancelling the colour dialog gives an invalid colour; the old value then stays,
        // including a system colour that the dialog could not show.
        if (!c.isValid()) return;
        *value = OleColorOf(c);
        ShowColor(b, *value);
      });
      pRow->apply = [d, name, value, original](std::string* e) {
        return *value == original || PutProp(d, name, COleVariant(*value), e);
      };
      return b;
    }
    case PropKind::Bool: {
      auto* c = new QCheckBox;
      // A true VT_BOOL is -1, so the test is for non-zero, not for 1.
      bool original = AsLong(v) != 0;
      c->setChecked(original);
      pRow->apply = [d, name, c, original](std::string* e) {
        return c->isChecked() == original || PutProp(d, name, Bool(c->isChecked()), e);
      };
      return c;
    }
    case PropKind::Enum: {
      auto* c = new QComboBox;
      LONG original = AsLong(v);
      int at = -1;
      for (const auto& [cname, cvalue] : p.constants) {
        // count() before the insertion is the index the new item will get. If two constants share
        // the value, the later one is selected; both would write the same number.
        if (cvalue == original) at = c->count();
        c->addItem(QString("%1 (%2)").arg(Q(cname)).arg(cvalue), static_cast<int>(cvalue));
      }
      if (at < 0) {
        // A value the enumeration does not name is kept as it is.
        at = c->count();
        c->addItem(QString::number(original), static_cast<int>(original));
      }
      c->setCurrentIndex(at);
      pRow->apply = [d, name, c, original](std::string* e) {
        // The value comes from the item's data, since index and constant can differ: with
        // constants 0, 2 and 8, the third item has index 2 but writes 8.
        LONG now = c->currentData().toInt();
        return now == original || PutProp(d, name, COleVariant(now), e);
      };
      return c;
    }
    case PropKind::Integer: {
      auto* s = new QSpinBox;
      // The range must be set before the value. A new spin box allows 0 to 99 and clamps, so 500
      // would become 99 and then look like a change to be written.
      if (p.typeName == "short") s->setRange(-32768, 32767);
      else s->setRange(INT_MIN, INT_MAX);
      LONG original = AsLong(v);
      s->setValue(static_cast<int>(original));
      pRow->apply = [d, name, s, original](std::string* e) {
        return s->value() == original || PutProp(d, name, COleVariant(s->value()), e);
      };
      return s;
    }
    case PropKind::Text: {
      // A value that is not a string shows as an empty line, and is left alone unless the user
      // types something.
      std::string original = VariantToJson(v).is_string() ? VariantToJson(v).get<std::string>() : "";
      auto* l = new QLineEdit(Q(original));
      pRow->apply = [d, name, l, original](std::string* e) {
        std::string now = l->text().toStdString();
        if (now == original) return true;
        ScriptArg a;
        std::string ignored;
        JsonToArg(json(now), &a, &ignored);
        return PutProp(d, name, a.v, e);
      };
      return l;
    }
    // Other kinds are shown as JSON text with no apply closure, so they cannot be edited. Fonts do
    // not come this way, as Build sends them to FontEditor.
    default: return new QLabel(Q(VariantToJson(v).dump()));
  }
}

void CPropertyDialog::Build() {
  // Rebuilt after each apply, so the values shown are the control's own
  // (clamped numbers, refused changes undone).
  while (QLayoutItem* item = m_grid->takeAt(0)) {
    // takeAt hands over the layout item but not its widget, so both are deleted. The rows still
    // point to those widgets until they are cleared below.
    delete item->widget();
    delete item;
  }
  m_rows.clear();
  std::vector<PropertyInfo> props;
  std::string err;
  // On failure the error is the only thing shown. The rows are empty, so a following Apply writes
  // nothing and succeeds.
  if (!ReadProperties(m_pDisp, &props, &err)) {
    m_grid->addWidget(new QLabel(Q(err)), 0, 0);
    return;
  }
  int r = 0;
  for (PropertyInfo& p : props) {
    Row row;
    row.info = p;
    auto* label = new QLabel(Q(p.name));
    label->setToolTip(Q(p.typeName + (p.help.empty() ? "" : ": " + p.help)));
    m_grid->addWidget(label, r, 0);
    VARIANT v;
    VariantInit(&v);
    std::string readErr;
    SCODE scode = S_OK;
    if (p.kind == PropKind::Font) {
      // FontEditor does its own reading, so v stays empty for a font and clearing it below does
      // nothing.
      row.editor = FontEditor(p.name, &row);
    } else if (!GetProp(m_pDisp, p.name, &v, &readErr, &scode)) {
      // At design time a run-time property has no value to show.
      if (scode == CTL_E_GETNOTSUPPORTED) row.note = RunTimeOnlyText();
      row.editor = GreyLabel(row.note.empty() ? readErr : row.note);
      label->setEnabled(false);
    } else {
      row.editor = EditorFor(p, v, &row);
    }
    VariantClear(&v);
    // A property already marked as run time only keeps that note and gets no second label. It has
    // no apply closure to drop, since EditorFor was not called for it.
    if (p.readOnlyFlag && row.note.empty()) {
      // Shown, greyed, never written.
      row.note = ReadOnlyText();
      row.apply = nullptr;
      row.editor->setEnabled(false);
      label->setEnabled(false);
      m_grid->addWidget(GreyLabel(row.note), r, 2);
    }
    // A reader names each editor by its property, the label beside it.
    row.editor->setAccessibleName(Q(p.name));
    label->setBuddy(row.editor);
    m_grid->addWidget(row.editor, r, 1);
    m_rows.push_back(std::move(row));
    ++r;
  }
  // The empty row after the last one takes the spare height, which keeps the property rows
  // together at the top.
  m_grid->setRowStretch(r, 1);
}

// Tries every row even after a refusal and collects one line of error for each that failed. With
// pErrors given the text goes there; without it a message box shows it.
bool CPropertyDialog::Apply(std::string* pErrors) {
  std::string errors;
  for (Row& row : m_rows) {
    std::string e;
    if (row.apply && !row.apply(&e)) errors += e + "\n";
  }
  // Runs after the loop, since it replaces the rows being walked, and before the message, so that
  // the dialog already shows what the control accepted.
  Build();
  if (errors.empty()) return true;
  if (pErrors) *pErrors = errors;
  else QMessageBox::warning(this, TitleText(), Q(errors));
  return false;
}

// Reads the widgets and not the control, so edits that have not been applied appear in the answer.
json CPropertyDialog::Describe() const {
  json rows = json::array();
  for (const Row& row : m_rows) {
    const QWidget* w = row.editor;
    std::string kind = "label", text;
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
      kind = row.info.kind == PropKind::Font ? "font" : "color";
      // Gives the text as it is seen on screen: "&&H000080FF&&" is reported as "&H000080FF&".
      text = b->text().replace("&&", "&").toStdString();
    } else if (auto* c = qobject_cast<const QCheckBox*>(w)) {
      kind = "check";
      text = c->isChecked() ? "true" : "false";
    } else if (auto* c2 = qobject_cast<const QComboBox*>(w)) {
      kind = "combo";
      text = c2->currentText().toStdString();
    } else if (auto* s = qobject_cast<const QSpinBox*>(w)) {
      kind = "spin";
      text = std::to_string(s->value());
    } else if (auto* l = qobject_cast<const QLineEdit*>(w)) {
      kind = "line";
      text = l->text().toStdString();
    } else if (auto* l2 = qobject_cast<const QLabel*>(w)) {
      text = l2->text().toStdString();
    }
    rows.push_back({{"name", row.info.name}, {"editor", kind}, {"enabled", w->isEnabled()}, {"text", text},
                    {"note", row.note}});
  }
  json buttons = json::array();
  for (QAbstractButton* b : m_buttons->buttons()) buttons.push_back(b->text().toStdString());
  return json{{"title", windowTitle().toStdString()}, {"buttons", buttons}, {"rows", rows}};
}

// Clicks the enabled button of the named property and lets pfnAnswer fill in the dialog it opens;
// true accepts that dialog, false cancels it. The result says only whether a button was found.
// Nothing reaches the control until Apply.
bool CPropertyDialog::Press(const std::string& name, const std::function<bool(QDialog*)>& pfnAnswer) {
  for (Row& row : m_rows) {
    auto* b = qobject_cast<QPushButton*>(row.editor);
    if (row.info.name != name || !b || !b->isEnabled()) continue;
    // Answered from inside the dialog's own loop, once it is open.
    QTimer::singleShot(0, this, [pfnAnswer] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dlg) return;
      if (pfnAnswer(dlg)) dlg->accept();
      else dlg->reject();
    });
    b->click();
    return true;
  }
  return false;
}

// Runs the dialog without showing it. With no "press" in the command it only describes the rows;
// with one it also changes a font and applies it.
json PropertyDialogCommand(IDispatch* pDisp, const json& cmd) {
  if (!pDisp) return json{{"ok", false}, {"error", "there is no control"}};
  CPropertyDialog dlg(pDisp, nullptr);
  json answer = {{"ok", true}};
  auto press = cmd.find("press");
  if (press != cmd.end()) {
    if (!press->is_string()) return json{{"ok", false}, {"error", "\"press\" must be a string"}};
    auto size = cmd.find("size");
    auto family = cmd.find("family");
    if ((size != cmd.end() && !size->is_number()) || (family != cmd.end() && !family->is_string()))
      return json{{"ok", false}, {"error", "\"size\" must be a number and \"family\" a string"}};
    json opened;
    // The lambda may capture locals by reference, as Press returns only after the opened dialog
    // has ended.
    bool pressed = dlg.Press(press->get<std::string>(), [&](QDialog* d) {
      auto* fd = qobject_cast<QFontDialog*>(d);
      // Any other dialog, such as the colour one, is cancelled, and "opened" stays null in the
      // answer.
      if (!fd) return false;
      QFont f = fd->currentFont();
      json families = json::array();
      for (const QString& family : OfferedFamilies(fd)) families.push_back(family.toStdString());
      // Recorded before the requested family and size are set, so it tells what the dialog opened
      // with.
      opened = {{"family", f.family().toStdString()}, {"size", f.pointSizeF()}, {"families", families}};
      if (family != cmd.end()) f.setFamily(Q(family->get<std::string>()));
      if (size != cmd.end()) f.setPointSizeF(size->get<double>());
      fd->setCurrentFont(f);
      return true;
    });
    if (!pressed) return json{{"ok", false}, {"error", "no button of that name"}};
    answer["opened"] = opened;
    // Then OK, as the user would.
    std::string errors;
    // Passing a string for the errors keeps Apply from opening a message box, which would wait for
    // a user.
    answer["applied"] = dlg.Apply(&errors);
    if (!errors.empty()) answer["errors"] = errors;
  }
  // Taken after Apply has rebuilt the rows, so a scripted change shows the value the control
  // really holds.
  json shown = dlg.Describe();
  for (auto it = shown.begin(); it != shown.end(); ++it) answer[it.key()] = it.value();
  return answer;
}

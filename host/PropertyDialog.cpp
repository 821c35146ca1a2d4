#include "PropertyDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>
#include <memory>

#include "DispCall.h"
#include "ScriptValue.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// A property read by name; false with the control's description.
bool GetProp(IDispatch* d, const std::string& name, VARIANT* out, std::string* err) {
  std::vector<VARIANT> none;
  DispAnswer a;
  InvokeByName(d, name, DispKind::Get, none, &a);
  if (FAILED(a.hr)) {
    *err = a.description;
    return false;
  }
  VariantCopy(out, &a.result);
  return true;
}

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

LONG AsLong(const VARIANT& v) {
  VARIANT c;
  VariantInit(&c);
  LONG n = 0;
  if (SUCCEEDED(VariantChangeType(&c, &v, 0, VT_I4))) n = c.lVal;
  VariantClear(&c);
  return n;
}

VARIANT Long(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

VARIANT Bool(bool b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// OLE_COLOR is 0x00BBGGRR; a system colour (high bit) has no RGB of its own.
QColor ColorOf(LONG c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}
LONG OleColorOf(const QColor& q) { return q.red() | (q.green() << 8) | (q.blue() << 16); }

void ShowColor(QPushButton* b, LONG c) {
  b->setText(QString::asprintf("&&H%08X&&", static_cast<unsigned>(c)));
  if (!(c & 0x80000000)) {
    QColor q = ColorOf(c);
    b->setStyleSheet(QString("background-color: %1; color: %2").arg(q.name(), q.lightness() < 128 ? "white" : "black"));
  }
}

}  // namespace

CPropertyDialog::CPropertyDialog(IDispatch* pDisp, QWidget* parent) : QDialog(parent), m_pDisp(pDisp) {
  setWindowTitle(QStringLiteral("プロパティ"));
  auto* outer = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  outer->addWidget(scroll);
  m_body = new QWidget;
  m_grid = new QGridLayout(m_body);
  scroll->setWidget(m_body);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
  outer->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Apply()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { Apply(); });
  resize(480, 600);
  Build();
}

void CPropertyDialog::Build() {
  // Rebuilt after each apply, so the values shown are the control's own
  // (clamped numbers, refused changes undone).
  while (QLayoutItem* item = m_grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  m_rows.clear();
  std::vector<PropertyInfo> props;
  std::string err;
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
    bool have = p.kind == PropKind::Font || GetProp(m_pDisp, p.name, &v, &readErr);
    if (!have) {
      auto* l = new QLabel(Q(readErr));
      l->setEnabled(false);
      l->setWordWrap(true);
      row.editor = l;
    } else {
      std::string name = p.name;
      IDispatch* d = m_pDisp;
      switch (p.kind) {
        case PropKind::Color: {
          auto* b = new QPushButton;
          auto value = std::make_shared<LONG>(AsLong(v));
          LONG original = *value;
          ShowColor(b, *value);
          connect(b, &QPushButton::clicked, this, [this, b, value] {
            QColor c = QColorDialog::getColor(ColorOf(*value), this);
            if (!c.isValid()) return;
            *value = OleColorOf(c);
            ShowColor(b, *value);
          });
          row.apply = [d, name, value, original](std::string* e) {
            return *value == original || PutProp(d, name, Long(*value), e);
          };
          row.editor = b;
          break;
        }
        case PropKind::Font: {
          VARIANT face, size, bold, italic;
          VariantInit(&face), VariantInit(&size), VariantInit(&bold), VariantInit(&italic);
          std::string e;
          bool ok = GetProp(d, name + ".Name", &face, &e) && GetProp(d, name + ".Size", &size, &e);
          GetProp(d, name + ".Bold", &bold, &e);
          GetProp(d, name + ".Italic", &italic, &e);
          if (!ok) {
            auto* l = new QLabel(Q(e));
            l->setEnabled(false);
            row.editor = l;
            break;
          }
          auto font = std::make_shared<QFont>(Q(VariantToJson(face).get<std::string>()));
          VARIANT r8;
          VariantInit(&r8);
          VariantChangeType(&r8, &size, 0, VT_R8);
          font->setPointSizeF(r8.dblVal > 0 ? r8.dblVal : 9);
          font->setBold(bold.vt == VT_BOOL && bold.boolVal);
          font->setItalic(italic.vt == VT_BOOL && italic.boolVal);
          VariantClear(&face), VariantClear(&size), VariantClear(&bold), VariantClear(&italic);
          auto changed = std::make_shared<bool>(false);
          auto* b = new QPushButton(QString("%1, %2pt").arg(font->family()).arg(font->pointSizeF()));
          connect(b, &QPushButton::clicked, this, [this, b, font, changed] {
            bool okPicked = false;
            QFont f = QFontDialog::getFont(&okPicked, *font, this);
            if (!okPicked) return;
            *font = f;
            *changed = true;
            b->setText(QString("%1, %2pt").arg(f.family()).arg(f.pointSizeF()));
          });
          row.apply = [d, name, font, changed](std::string* e) {
            if (!*changed) return true;
            VARIANT s;
            VariantInit(&s);
            s.vt = VT_R8;
            s.dblVal = font->pointSizeF();
            ScriptArg faceArg;
            std::string ignored;
            JsonToArg(nlohmann::ordered_json(font->family().toStdString()), &faceArg, &ignored);
            return PutProp(d, name + ".Name", faceArg.v, e) && PutProp(d, name + ".Size", s, e) &&
                   PutProp(d, name + ".Bold", Bool(font->bold()), e) &&
                   PutProp(d, name + ".Italic", Bool(font->italic()), e);
          };
          row.editor = b;
          break;
        }
        case PropKind::Bool: {
          auto* c = new QCheckBox;
          bool original = AsLong(v) != 0;
          c->setChecked(original);
          row.apply = [d, name, c, original](std::string* e) {
            return c->isChecked() == original || PutProp(d, name, Bool(c->isChecked()), e);
          };
          row.editor = c;
          break;
        }
        case PropKind::Enum: {
          auto* c = new QComboBox;
          LONG original = AsLong(v);
          int at = -1;
          for (const auto& [cname, cvalue] : p.constants) {
            if (cvalue == original) at = c->count();
            c->addItem(QString("%1 (%2)").arg(Q(cname)).arg(cvalue), static_cast<int>(cvalue));
          }
          if (at < 0) {
            // A value the enumeration does not name is kept as it is.
            at = c->count();
            c->addItem(QString::number(original), static_cast<int>(original));
          }
          c->setCurrentIndex(at);
          row.apply = [d, name, c, original](std::string* e) {
            LONG now = c->currentData().toInt();
            return now == original || PutProp(d, name, Long(now), e);
          };
          row.editor = c;
          break;
        }
        case PropKind::Integer: {
          auto* s = new QSpinBox;
          if (p.typeName == "short") s->setRange(-32768, 32767);
          else s->setRange(INT_MIN, INT_MAX);
          LONG original = AsLong(v);
          s->setValue(static_cast<int>(original));
          row.apply = [d, name, s, original](std::string* e) {
            return s->value() == original || PutProp(d, name, Long(s->value()), e);
          };
          row.editor = s;
          break;
        }
        case PropKind::Text: {
          std::string original = VariantToJson(v).is_string() ? VariantToJson(v).get<std::string>() : "";
          auto* l = new QLineEdit(Q(original));
          row.apply = [d, name, l, original](std::string* e) {
            std::string now = l->text().toStdString();
            if (now == original) return true;
            ScriptArg a;
            std::string ignored;
            JsonToArg(nlohmann::ordered_json(now), &a, &ignored);
            return PutProp(d, name, a.v, e);
          };
          row.editor = l;
          break;
        }
        default: {
          row.editor = new QLabel(Q(VariantToJson(v).dump()));
          break;
        }
      }
    }
    VariantClear(&v);
    m_grid->addWidget(row.editor, r, 1);
    m_rows.push_back(std::move(row));
    ++r;
  }
  m_grid->setRowStretch(r, 1);
}

bool CPropertyDialog::Apply() {
  std::string errors;
  for (Row& row : m_rows) {
    std::string e;
    if (row.apply && !row.apply(&e)) errors += e + "\n";
  }
  Build();
  if (!errors.empty()) {
    QMessageBox::warning(this, QStringLiteral("プロパティ"), Q(errors));
    return false;
  }
  return true;
}

/*
 * Shows the data at the caret as a table of values and supplies the texts of the status bar.
 * ReadHostViewState takes a snapshot through automation calls by name; Refresh and StatusTextOf
 * format it, with the conversion of bytes left to ReadByteValues. A control event queues one
 * Refresh, which replaces m_state and the table's cells and then calls m_onRefresh if it is set.
 * Describe reads the table and m_state back, so it answers what was last shown, without asking the
 * control again.
 */
#include "ValuePanel.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "DispCall.h"
#include "HostForm.h"
#include "ole/OleVariant.h"
#include "ole/SafeArray.h"

using json = nlohmann::ordered_json;

namespace {

constexpr LONG kSecondByte = 0x0800;  // the flag of the cells of a character after its first byte

// Takes the arguments by value to have a modifiable vector for the call. After a failed call the
// answer still holds the error.
BOOL Ask(IDispatch* d, const char* name, DispKind kind, std::vector<VARIANT> args, DispAnswer* a) {
  if (!d) return FALSE;
  InvokeByName(d, name, kind, args, a);
  return SUCCEEDED(a->hr);
}

// The cells [from, from + count) that exist, as the control's module gives them.
std::vector<LONG> CellsOf(IDispatch* diag, LONG from, LONG count) {
  DispAnswer a;
  std::vector<LONG> cells;
  // The COleVariants are copied as plain VARIANTs, which is sound for integers because they own
  // nothing. A failed call, or a result that is not an array of 32-bit integers, gives an empty
  // vector.
  if (!Ask(diag, "Cells", DispKind::Method, {COleVariant(from), COleVariant(count)}, &a)) return cells;
  const VARIANT& v = a.result;
  if (v.vt != (VT_ARRAY | VT_I4) || !v.parray) return cells;
  // These starting bounds describe an empty array, so the loop copies nothing if they are not
  // filled in.
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  const LONG* p = static_cast<const LONG*>(v.parray->pvData);
  // Counted from zero whatever the lower bound is, as pvData points at the first element.
  for (LONG i = 0; i <= hi - lo; ++i) cells.push_back(p[i]);
  return cells;
}

// Pairs of row key and label. QT_TRANSLATE_NOOP only marks the text for translation; LabelOf does
// the lookup when a label is needed. A key without a pair is shown as it is.
const char* const kLabels[][2] = {
    {"offset", QT_TRANSLATE_NOOP("CValuePanel", "Offset")},
    {"selection", QT_TRANSLATE_NOOP("CValuePanel", "Selection")},
    {"int8", "Int8"},       {"uint8", "UInt8"},     {"int16", "Int16"},     {"uint16", "UInt16"},
    {"int32", "Int32"},     {"uint32", "UInt32"},   {"int64", "Int64"},     {"uint64", "UInt64"},
    {"float32", "Float32"}, {"float64", "Float64"},
    {"bits", QT_TRANSLATE_NOOP("CValuePanel", "Bits")},
    {"char", QT_TRANSLATE_NOOP("CValuePanel", "Character")},
};

QString LabelOf(const std::string& key) {
  for (const auto& l : kLabels)
    if (key == l[0]) return QCoreApplication::translate("CValuePanel", l[1]);
  return QString::fromStdString(key);
}

// What an empty value shows.
QString Shown(const std::string& v) { return v.empty() ? QStringLiteral("\u2014") : QString::fromStdString(v); }

}  // namespace

HostViewState ReadHostViewState(CHostForm* pForm) {
  HostViewState s;
  IDispatch* control = pForm->Control();
  CInterfacePtr<IDispatch> diag = pForm->Diagnostics();
  LONG anchor = 0, caret = 0, length = 0, overwrite = 0, readOnly = 0, encode = 0, codePage = 932;
  // Without these nothing useful can be shown, so the state is returned before bKnown is set.
  if (!control || !diag || !GetLongByName(diag, "Anchor", &anchor) || !GetLongByName(diag, "Caret", &caret) ||
      !GetLongByName(diag, "DataLength", &length) || !GetHostEncoding(control, &s.encoding))
    return s;
  // These four may fail without making the state unknown.
  GetLongByName(diag, "Overwrite", &overwrite);
  GetLongByName(control, "ReadOnly", &readOnly);
  GetLongByName(control, "TextEncode", &encode);
  GetLongByName(control, "TextCodePage", &codePage);
  s.bKnown = true;
  s.bOverwrite = overwrite != 0;
  s.bReadOnly = readOnly != 0;
  ByteValuesInput& in = s.input;
  in.nCaret = caret;
  // The caret may lie on either side of the anchor: anchor 10 and caret 4 give a length of 6.
  in.nSelLength = anchor > caret ? anchor - caret : caret - anchor;
  in.nDataLength = length;
  in.nTextEncode = encode;
  in.nCodePage = static_cast<UINT>(codePage);
  // The eight bytes from the caret, and the three before it, where the
  // character that covers the caret may begin.
  const LONG from = std::max<LONG>(0, caret - 3);
  // With the caret at 10, from is 7, eleven cells are asked for and the caret's is at index 3.
  // With the caret at 1, from is 0, nine are asked for and the index is 1.
  const std::vector<LONG> cells = CellsOf(diag, from, caret - from + 8);
  const size_t at = static_cast<size_t>(caret - from);
  // Near the end of the data fewer than eight bytes are added. The cast keeps the low eight bits
  // and drops flags such as kSecondByte.
  for (size_t i = at; i < cells.size(); ++i) in.bytes.push_back(static_cast<BYTE>(cells[i]));
  if (at < cells.size()) {
    // Steps back over flagged cells to the character's first byte, then forward to its end, four
    // bytes at most. For a three-byte character at 8 to 10 with the caret at 10, start goes from 3
    // to 1 and end stops at 4, so cells 1 to 3 are taken. A caret after the last cell leaves
    // charBytes empty.
    size_t start = at;
    while (start > 0 && (cells[start] & kSecondByte)) --start;
    size_t end = start + 1;
    while (end < cells.size() && end - start < 4 && (cells[end] & kSecondByte)) ++end;
    for (size_t i = start; i < end; ++i) in.charBytes.push_back(static_cast<BYTE>(cells[i]));
  }
  return s;
}

// An unknown state gives empty texts. Read-only outranks overwrite when both are set.
HostStatusText StatusTextOf(const HostViewState& s) {
  HostStatusText t;
  if (!s.bKnown) return t;
  // Relies on ReadByteValues putting the offset in its first row.
  t.offset = CValuePanel::tr("Offset %1").arg(QString::fromStdString(ReadByteValues(s.input)[0].le));
  t.selection = CValuePanel::tr("Selection %1").arg(s.input.nSelLength);
  // As the control's header names the modes.
  t.mode = s.bReadOnly ? CValuePanel::tr("Read-only") : s.bOverwrite ? CValuePanel::tr("Overwrite")
                                                                          : CValuePanel::tr("Insert");
  t.encoding = EncodingLabel(s.encoding);
  return t;
}

CValuePanel::CValuePanel(CHostForm* pForm, QWidget* pParent)
    : QWidget(pParent), m_pForm(pForm), m_table(new QTableWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_table);
  m_table->setColumnCount(3);
  // A row of one value spans both columns.
  m_table->setHorizontalHeaderLabels({QString(), tr("Little endian"), tr("Big endian")});
  m_table->verticalHeader()->hide();
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  m_table->setFocusPolicy(Qt::NoFocus);
  m_table->setAccessibleName(tr("Data Inspector"));
  // Wide enough for the longest value, so that nothing is cut off and the
  // columns do not move as the caret does; a row of text each.
  const QFontMetrics fm = m_table->fontMetrics();
  const int value = fm.horizontalAdvance(QStringLiteral("-1.2345678901234567e-308")) + 2 * fm.averageCharWidth();
  int label = 0;
  for (const auto& l : kLabels) label = std::max(label, fm.horizontalAdvance(LabelOf(l[0])));
  m_table->setColumnWidth(0, label + 2 * fm.averageCharWidth());
  m_table->setColumnWidth(1, value);
  m_table->setColumnWidth(2, value);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
  m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_table->setMinimumWidth(label + 2 * value + 6 * fm.averageCharWidth());
  // The listener is never removed here and may outlive the panel; QPointer turns null when the
  // panel is destroyed, and the call then does nothing.
  QPointer<CValuePanel> self(this);
  pForm->Events().AddListener([self](const std::string& name) {
    if (self && (name == "SelChange" || name == "Change")) self->RefreshLater();
  });
  // Filled at once, so that Describe finds items in its rows from the start.
  Refresh();
}

// Gathers a burst of events into one refresh: while one is pending, further calls return at once.
// With the panel as the timer's context, a pending refresh is dropped if the panel is destroyed.
void CValuePanel::RefreshLater() {
  if (m_bPending) return;
  m_bPending = true;
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

void CValuePanel::Refresh() {
  // Cleared before reading, so an event raised during the refresh can queue another.
  m_bPending = false;
  m_state = ReadHostViewState(m_pForm);
  ByteValuesInput none;
  std::vector<ByteValue> values = ReadByteValues(m_state.bKnown ? m_state.input : none);
  m_table->setRowCount(static_cast<int>(values.size()));
  for (int r = 0; r < static_cast<int>(values.size()); ++r) {
    const ByteValue& v = values[static_cast<size_t>(r)];
    auto* label = new QTableWidgetItem(LabelOf(v.key));
    // The key is kept beside the translated label, so Describe can identify a row in any language.
    label->setData(Qt::UserRole, QString::fromStdString(v.key));
    m_table->setItem(r, 0, label);
    // Without a control there is nothing to show but the rows' names.
    const std::string le = m_state.bKnown ? v.le : std::string(), be = m_state.bKnown ? v.be : std::string();
    m_table->setItem(r, 1, new QTableWidgetItem(Shown(le)));
    // Only rows with both byte orders get a third cell; Describe tells them apart by that. Spans
    // are not undone here, so a row must keep its kind between refreshes.
    if (v.bothOrders) m_table->setItem(r, 2, new QTableWidgetItem(Shown(be)));
    else if (m_table->columnSpan(r, 1) != 2) m_table->setSpan(r, 1, 1, 2);
  }
  // Called last, when the table and m_state already agree.
  if (m_onRefresh) m_onRefresh(m_state);
}

json CValuePanel::Describe() const {
  json rows = json::array();
  for (int r = 0; r < m_table->rowCount(); ++r) {
    const QTableWidgetItem* label = m_table->item(r, 0);
    json row = {{"key", label->data(Qt::UserRole).toString().toStdString()}, {"label", label->text().toStdString()}};
    row["value"] = m_table->item(r, 1)->text().toStdString();
    // Rows with a single value have no item here, and their answer has no "bigEndian" key.
    if (const QTableWidgetItem* be = m_table->item(r, 2)) row["bigEndian"] = be->text().toStdString();
    rows.push_back(row);
  }
  const HostStatusText t = StatusTextOf(m_state);
  return json{{"rows", rows},
              {"status",
               {t.offset.toStdString(), t.selection.toStdString(), t.mode.toStdString(), t.encoding.toStdString()}}};
}

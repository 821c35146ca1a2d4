// The window system's message box: a QMessageBox with the original platform's
// button sets, icons, default buttons and results, modal to its owner's
// window and always shown on the window-system thread (a worker waits).
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "base/CodePage.h"
#include "base/MessageBox.h"
#include "ui/Internal_p.h"

namespace {

// Builds a QMessageBox from the flag word and translates the clicked button back to an ID result.
// PresentMessageBox copies the strings and runs ShowBox on the UI thread, where the type bits
// choose a row of kSets and the box runs modally. If an answerer is set, it receives a description
// of the box and its reply clicks the matching button. Within ShowBox the same index links an id
// of the row with its button.
struct ButtonSet {
  int ids[3];
  int count;
};
// Indexed by the MB_TYPEMASK value, so the rows must keep the order of the MB_ constants: MB_YESNO
// is 4 and finds Yes and No. Zeros beyond count are padding.
const ButtonSet kSets[6] = {
    {{IDOK, 0, 0}, 1},          {{IDOK, IDCANCEL, 0}, 2},  {{IDABORT, IDRETRY, IDIGNORE}, 3},
    {{IDYES, IDNO, IDCANCEL}, 3}, {{IDYES, IDNO, 0}, 2},    {{IDRETRY, IDCANCEL, 0}, 2},
};

QMessageBox::StandardButton StandardOf(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

UiMessageBoxAnswerer g_answerer;

// The window a box belongs to: the top-level window of hWnd (without one the
// thread's active window, as the class library's boxes take) or, while a
// modal window has disabled that one, the window that is modal over it, where
// the original platform's activation goes too. The box is transient for it,
// so the desktop gives it the focus back when the box closes.
HWND BoxOwner(HWND hWnd) {
  HWND top = hWnd ? hWnd : GetActiveWindow();
  while (ui::Window* w = ui::FromHandle(top)) {
    if (!w->parent) break;
    top = w->parent;
  }
  for (int depth = 0; top && !IsWindowEnabled(top) && depth < 16; ++depth) {
    // The latest shown window it owns, an enabled one first; in a chain of
    // modal windows one disabled in its turn is followed.
    HWND enabled = nullptr, shown = nullptr;
    for (ui::Window* o : ui::WindowsWhere([top](const ui::Window& w) { return w.owner == top && !w.parent; })) {
      if (!IsWindowVisible(o->handle)) continue;
      shown = o->handle;
      if (IsWindowEnabled(o->handle)) enabled = o->handle;
    }
    HWND modal = enabled ? enabled : shown;
    if (!modal) break;
    top = modal;
  }
  return top;
}

// A box is as wide as its caption needs: a window manager cuts a caption
// that does not fit its title bar, beside the bar's icon and buttons, and
// QMessageBox sizes itself to its text alone. A row as wide as that is added
// below the box's contents.
int CaptionWidth(const QString& caption) { return QFontMetrics(QApplication::font()).horizontalAdvance(caption); }

void FitCaption(QMessageBox* box) {
  auto* grid = qobject_cast<QGridLayout*>(box->layout());
  if (!grid) return;
  // Beside the caption, the bar's icon and its three buttons, each about as
  // wide as the bar is high, and their margins.
  int bar = 4 * std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 24) + 32;
  grid->addItem(new QSpacerItem(CaptionWidth(box->windowTitle()) + bar, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

int ShowBox(HWND hWnd, const std::string& text, const std::string& caption, UINT uType) {
  HWND owner = BoxOwner(hWnd);
  QMessageBox box(ui::TopLevelWidget(owner));
  box.setWindowTitle(QString::fromStdU16String(Cp932ToUtf16(caption)));
  box.setText(QString::fromStdU16String(Cp932ToUtf16(text)));
  switch (uType & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
  }
  UINT type = uType & MB_TYPEMASK;
  const ButtonSet& set = kSets[type < 6 ? type : 0];
  UINT def = (uType & MB_DEFMASK) >> 8;
  QAbstractButton* buttons[3] = {};
  for (int i = 0; i < set.count; ++i) buttons[i] = box.addButton(StandardOf(set.ids[i]));
  if (def < static_cast<UINT>(set.count)) box.setDefaultButton(static_cast<QPushButton*>(buttons[def]));
  // Esc answers Cancel where there is one, and OK in a box with OK alone.
  for (int i = 0; i < set.count; ++i)
    if (set.ids[i] == IDCANCEL || set.count == 1) box.setEscapeButton(buttons[i]);
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  FitCaption(&box);
  if (g_answerer) {
    UiShownMessageBox shown;
    shown.text = text;
    shown.caption = caption;
    shown.icon = static_cast<int>(uType & MB_ICONMASK);
    shown.owner = owner;
    for (int i = 0; i < set.count; ++i) {
      shown.buttons.push_back(set.ids[i]);
      if (buttons[i] == box.defaultButton()) shown.defaultButton = set.ids[i];
      if (buttons[i] == box.escapeButton()) shown.escapeButton = set.ids[i];
    }
    QMessageBox* pb = &box;
    QTimer::singleShot(0, &box, [pb, shown, set, buttons] {
      // What the user sees, once the box is laid out and shown.
      UiShownMessageBox seen = shown;
      seen.width = pb->width();
      seen.captionWidth = CaptionWidth(pb->windowTitle());
      for (int i = 0; i < set.count; ++i) seen.buttonTexts.push_back(buttons[i]->text().remove(u'&').toStdString());
      int id = g_answerer(seen);
      for (int i = 0; i < set.count; ++i)
        if (set.ids[i] == id) buttons[i]->click();
      if (pb->isVisible()) pb->reject();
    });
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (int i = 0; i < set.count; ++i)
    if (buttons[i] == clicked) return set.ids[i];
  return set.count == 1 ? IDOK : (type == MB_YESNO ? IDNO : IDCANCEL);
}

}  // namespace

void UiSetMessageBoxAnswerer(UiMessageBoxAnswerer answerer) { g_answerer = std::move(answerer); }

int PresentMessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  // Copied into strings that the lambda captures by value, so the UI thread does not read the
  // caller's pointers.
  std::string text = lpText ? lpText : "";
  std::string caption = lpCaption ? lpCaption : "Error";
  return static_cast<int>(ui::RunOnUiThread([=]() -> LRESULT { return ShowBox(hWnd, text, caption, uType); }));
}

// What the dialog controls share: their classes, key input through the
// message queue, notifications and texts.
#include <QFont>
#include <QKeyEvent>
#include <QWidget>

#include "base/CodePage.h"
#include "ui/Controls_p.h"
#include "ui/WindowWidget_p.h"

// Gives the Static, Button, Edit and ComboBox classes one window procedure and the helpers behind
// it. RegisterControlClasses ties each class name to a widget factory and to ControlProc, which
// passes a message to the CControl behind the handle, or to ControlDefault when no CControl
// answers for it. Text crosses between CP932 on the window side and UTF-16 on the Qt side.
BOOL RegisterClassWithWidget(const WNDCLASSA* wc, ui::WidgetFactory factory);

namespace ui {

// Accepting ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of firing a
// shortcut, so it still reaches the message queue.
bool ForwardQtInput(HWND self, QEvent* e) {
  switch (e->type()) {
    case QEvent::ShortcutOverride: e->accept(); return true;
    case QEvent::KeyPress: PostKeyInput(self, static_cast<QKeyEvent*>(e), true); return true;
    case QEvent::KeyRelease: PostKeyInput(self, static_cast<QKeyEvent*>(e), false); return true;
    default: return false;
  }
}

QString QtText(const std::string& s) { return QString::fromStdU16String(Cp932ToUtf16(s)); }
std::string Cp932Text(const QString& s) { return Utf16ToCp932(s.toStdU16String()); }

QString MnemonicHtml(const std::string& s, bool prefix) {
  QString t = QtText(s);
  QString out;
  for (int i = 0; i < t.size(); ++i) {
    QChar c = t[i];
    // With prefix set, "A&B" underlines the B and "&&" gives one ampersand; a lone "&" at the end
    // has nothing to mark and is escaped as plain text below.
    if (prefix && c == u'&' && i + 1 < t.size()) {
      ++i;
      if (t[i] == u'&') {
        out += QStringLiteral("&amp;");
      } else {
        out += QStringLiteral("<u>") + QString(t[i]).toHtmlEscaped() + QStringLiteral("</u>");
      }
      continue;
    }
    if (c == u'\r') continue;
    if (c == u'\n') {
      out += QStringLiteral("<br>");
      continue;
    }
    out += QString(c).toHtmlEscaped();
  }
  return out;
}

LRESULT ControlDefault(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = FromHandle(h);
  switch (msg) {
    case WM_SETFONT:
      if (w && w->widget) {
        w->widget->setFont(QtFontFor(reinterpret_cast<HFONT>(wp)));
        // The handle is kept as a number beside the QFont, so that WM_GETFONT can return the very
        // HFONT that was set.
        w->widget->setProperty("tolvarFont", QVariant::fromValue(static_cast<qulonglong>(wp)));
      }
      return 0;
    case WM_GETFONT:
      return w && w->widget ? static_cast<LRESULT>(w->widget->property("tolvarFont").toULongLong()) : 0;
    case WM_GETDLGCODE: return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

CControl* CControl::Of(HWND h) {
  Window* w = FromHandle(h);
  return w ? dynamic_cast<CControl*>(w->widget) : nullptr;
}

LRESULT ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CControl* c = CControl::Of(h);
  // The handle test also covers a widget that has let go of its window after WM_NCDESTROY.
  if (!c || c->m_hWnd != h) return ControlDefault(h, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // The widget may outlive the window (Qt deletes it later): it must not
    // speak for the handle any more.
    c->OnNcDestroy();
    c->m_hWnd = nullptr;
    return DefWindowProcA(h, msg, wp, lp);
  }
  return c->WindowProc(msg, wp, lp);
}

void NotifyParent(HWND h, WORD code) {
  HWND p = GetParent(h);
  if (p) SendMessageA(p, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
}

int ButtonType(HWND h) {
  char cls[16];
  if (!GetClassNameA(h, cls, sizeof cls) || std::string(cls) != "Button") return -1;
  return static_cast<int>(GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK);
}

void CheckRadioInGroup(HWND btn) {
  HWND parent = GetParent(btn);
  // The group runs from the last WS_GROUP control at or before the button to
  // the next WS_GROUP control.
  HWND first = btn;
  for (HWND c = btn; c; c = GetWindow(c, GW_HWNDPREV)) {
    first = c;
    if (GetWindowLongA(c, GWL_STYLE) & WS_GROUP) break;
  }
  // In a row A (WS_GROUP), B, C, D (WS_GROUP), checking C starts at A and stops before D, so A and
  // B are cleared. The start is exempt from the stop test because it usually carries WS_GROUP
  // itself.
  for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c != first && (GetWindowLongA(c, GWL_STYLE) & WS_GROUP)) break;
    int t = ButtonType(c);
    if (t == BS_AUTORADIOBUTTON || t == BS_RADIOBUTTON)
      SendMessageA(c, BM_SETCHECK, c == btn ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  (void)parent;
}

void RegisterControlClasses() {
  struct Entry {
    const char* name;
    WidgetFactory factory;
  };
  const Entry entries[] = {
      {"Static", &MakeStatic}, {"Button", &MakeButton}, {"Edit", &MakeEdit}, {"ComboBox", &MakeCombo}};
  for (const Entry& e : entries) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = &ControlProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = e.name;
    RegisterClassWithWidget(&wc, e.factory);
  }
}

}  // namespace ui

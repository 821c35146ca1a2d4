// The Qt side of the dialog controls: each control's widget keeps its window
// handle and hands Qt's key input to the message queue, so that keys reach
// the control's window procedure (and any subclass) first and the widget only
// changes through that procedure's default processing.
#pragma once
#include <QEvent>
#include <QString>
#include <string>

#include "ui/DialogInternal.h"
#include "ui/Internal_p.h"

namespace ui {

// Keys and shortcut overrides of a control's widget become messages for the
// focus window; true when the event was taken.
bool ForwardQtInput(HWND hSelf, QEvent* e);
// Code page 932 and Qt texts.
QString QtText(const std::string& cp932);
std::string Cp932Text(const QString& s);
// A control text with "&X" mnemonics as rich text (X underlined, "&&" as "&").
QString MnemonicHtml(const std::string& cp932, bool prefix);
// What every control does with a message no class handles itself.
LRESULT ControlDefault(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// Marks a stretch of a control's own work (setting up its text, handling a
// typed key) for as long as a scope lasts, so that what the widget reports
// meanwhile is told apart from what the user does; the mark nests and is
// taken off on every way out.
class CReentryGuard {
 public:
  class Scope {
   public:
    explicit Scope(CReentryGuard& g) : m_guard(g) { ++m_guard.m_depth; }
    ~Scope() { --m_guard.m_depth; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CReentryGuard& m_guard;
  };
  bool Active() const { return m_depth > 0; }

 private:
  int m_depth = 0;
};

// A dialog control: the window procedure of its class, kept by the widget
// that shows the window. m_hWnd is null once the window is gone, while Qt may
// still hold the widget.
class CControl {
 public:
  explicit CControl(HWND h) : m_hWnd(h) {}
  virtual ~CControl() = default;
  CControl(const CControl&) = delete;
  CControl& operator=(const CControl&) = delete;

  // The control behind a window of the control classes; null for others.
  static CControl* Of(HWND h);
  virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) { return Default(msg, wp, lp); }
  // The window is going (WM_NCDESTROY, which ControlProc answers itself).
  virtual void OnNcDestroy() {}

  HWND m_hWnd;

 protected:
  LRESULT Default(UINT msg, WPARAM wp, LPARAM lp) { return ControlDefault(m_hWnd, msg, wp, lp); }
};

// The window procedure of every control class: the window's CControl.
LRESULT ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// The classes' widget factories; each widget is the window's CControl.
QWidget* MakeStatic(Window* w, QWidget* parent);
QWidget* MakeButton(Window* w, QWidget* parent);
QWidget* MakeEdit(Window* w, QWidget* parent);
QWidget* MakeCombo(Window* w, QWidget* parent);

}  // namespace ui

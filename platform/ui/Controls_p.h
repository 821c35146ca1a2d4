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

// The classes' procedures and widget factories.
LRESULT StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
QWidget* MakeStatic(Window* w, QWidget* parent);
QWidget* MakeButton(Window* w, QWidget* parent);
QWidget* MakeEdit(Window* w, QWidget* parent);
QWidget* MakeCombo(Window* w, QWidget* parent);

}  // namespace ui

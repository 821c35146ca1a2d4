// The property dialog in script mode, without Qt in sight of the caller:
// {"op":"propdialog"} builds the dialog over the control and answers what it
// shows; with "press":NAME it presses that row's font button, answers the
// font the font dialog opened on ("opened"), sets "size" and "family" when
// given, accepts, and presses OK ("applied", "errors").
#pragma once
#include <nlohmann/json.hpp>

#include "ole/Dispatch.h"

nlohmann::ordered_json PropertyDialogCommand(IDispatch* pDisp, const nlohmann::ordered_json& cmd);

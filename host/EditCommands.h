// The host's Edit menu over the control's own commands: each entry is an
// OLE command the control answers through IOleCommandTarget (the standard
// group where there is a standard command, the control's group otherwise),
// enabled as the control says and run by the control, so that the entry,
// the control's key and its context menu do the same thing. The window's
// menu and the script's "editmenu" both go through here.
#pragma once
#include <string>
#include <vector>

#include "ole/Dispatch.h"

struct HostEditCommand {
  const char* name;      // the script's name: "undo", "dumpcopy", ...
  const char* label;     // the menu's text, translated in the CHostWindow context
  const char* shortcut;  // the control's key for it, shown beside the label
  const GUID* group;     // null: the standard group
  ULONG id;
};

const std::vector<HostEditCommand>& HostEditCommands();

// Whether each entry of HostEditCommands() can run now; all false when the
// control has no command target (or no control).
std::vector<bool> EditCommandStates(IDispatch* pControl);
// Runs the entry; the control's answer (OLECMDERR_E_DISABLED for one that
// cannot run now, E_NOINTERFACE without a command target).
HRESULT RunEditCommand(IDispatch* pControl, const HostEditCommand& cmd);

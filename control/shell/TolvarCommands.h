// The control's commands for a container, through IOleCommandTarget
// (ole/OleCommandTarget.h): the control's own group, whose ids are the
// command ids of the editor's context menu, and in the standard group
// (null) undo, redo, cut, copy, paste, select all and find. A command is
// enabled exactly when the control's context menu shows it enabled, and Exec
// runs the same command as its menu item and its key.
#pragma once
#include "ole/Guid.h"

// {1BD7700C-0C4D-469E-B27B-E2EFCB89E6DF}
inline constexpr GUID CGID_Tolvar = {0x1BD7700C, 0x0C4D, 0x469E, {0xB2, 0x7B, 0xE2, 0xEF, 0xCB, 0x89, 0xE6, 0xDF}};

enum TolvarCmdId : unsigned long {
  TOLVARCMDID_UNDO = 57643,
  TOLVARCMDID_REDO = 57644,
  TOLVARCMDID_CUT = 57635,
  TOLVARCMDID_COPY = 57634,
  TOLVARCMDID_DUMPCOPY = 32735,
  TOLVARCMDID_PASTE = 57637,
  TOLVARCMDID_FIND = 57636,
  TOLVARCMDID_FINDNEXT = 32779,
  TOLVARCMDID_FINDPREV = 32762,
  TOLVARCMDID_GOTOP = 32796,
  TOLVARCMDID_GOEND = 32797,
  TOLVARCMDID_JUMP = 32783,
  TOLVARCMDID_REPLACE = 57641,
  TOLVARCMDID_SELECTALL = 32780,
  TOLVARCMDID_SELECTADDRESS = 32799,
  TOLVARCMDID_SWITCHPANE = 32798,
};

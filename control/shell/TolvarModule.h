// The values Tolvar.ocx keeps from its start until it is unloaded: the
// editor's window class and the private clipboard format.
#pragma once
#include "base/WinTypes.h"

inline constexpr char kBinEditClipFormat[] = "BINEDIT_CLIP_FORMAT";

// Register and keep; the module's start calls them. The answers are those of
// the platform calls (null, 0 on failure).
LPCSTR RegisterHexEditClass();
UINT RegisterBinEditClipFormat();

// The kept values; registered on first use where no module start ran (a
// program that links the control's code directly).
LPCSTR HexEditClassName();
UINT BinEditClipFormat();

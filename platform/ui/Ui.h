// Everything of platform/ui at once.
#pragma once
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "ui/Imm.h"
#include "ui/Menu.h"
#include "ui/Types.h"
#include "ui/WinGdi.h"
#include "ui/WinUser.h"
#include "ui/Wnd.h"

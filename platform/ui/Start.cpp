#include "ui/Internal.h"

BOOL InitWindowSystem() { return ui::StartOnThisThread() ? TRUE : FALSE; }

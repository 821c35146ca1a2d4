// CStatic: a static text control.
#pragma once
#include "ui/Wnd.h"

class CStatic : public CWnd {};

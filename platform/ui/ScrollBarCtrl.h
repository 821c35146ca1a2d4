// CScrollBar: a scroll bar control window.
#pragma once
#include "ui/Wnd.h"

class CScrollBar : public CWnd {};

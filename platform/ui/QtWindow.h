// For the Qt programs of this tree (the host, the Qt widget that hosts the
// control): a window of the window system placed among the program's own
// widgets. Includes Qt, so it is not installed.
#pragma once
#include <QWidget>

#include "ui/Types.h"

// The Qt widget that shows a window of the calling thread, to be put in a
// layout of the program's; null for an invalid handle or another thread's
// window. The window keeps its widget: the program must not delete it.
QWidget* UiWindowWidget(HWND hWnd);

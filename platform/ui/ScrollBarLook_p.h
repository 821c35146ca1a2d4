// The look of the windows' scroll bars (ScrollBarLook.cpp).
#pragma once

class QStyle;

namespace ui {

// The style every window's QScrollBar is drawn and hit-tested with.
QStyle* ScrollBarStyle();

}  // namespace ui

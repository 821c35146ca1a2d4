// Starting Qt where there may be no display to start on.
#pragma once
#include <functional>

// Runs start, which makes the application object. Where Qt finds no display
// (none set, one nobody serves, no platform it can load) it would print its
// own lines and abort; instead the host says in one line that it needs a
// display and exits with 1. What Qt says while it starts well is passed on
// once it has started.
void StartWithDisplay(const std::function<void()>& start);

// The class library's control classes over the dialog controls' handles, one
// header each.
#pragma once
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Static.h"

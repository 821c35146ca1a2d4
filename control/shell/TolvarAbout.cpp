// CTolvarCtrl: the about box.
#include "shell/TolvarCtrl.h"

void CTolvarCtrl::AboutBox() {
  // The dialog needs the window system's dialogs; until they exist the call
  // says so instead of returning as if a box had been shown.
  ThrowError(CTL_E_ILLEGALFUNCTIONCALL, kNoWindowText);
}

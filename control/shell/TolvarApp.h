// CTolvarApp: the module object of Tolvar.ocx.
#pragma once
#include "ole/ControlModule.h"

class CTolvarApp : public COleControlModule {
 public:
  BOOL InitInstance() override;
  int ExitInstance() override;
};

extern CTolvarApp theApp;

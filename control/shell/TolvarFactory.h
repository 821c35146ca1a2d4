// The class factory of CTolvarCtrl: one object, not multi-instance, that
// also writes and removes the class's registration.
#pragma once
#include "ole/ObjectFactory.h"

class CTolvarCtrlFactory : public COleObjectFactory {
 public:
  using COleObjectFactory::COleObjectFactory;
  BOOL UpdateRegistry(BOOL bRegister) override;
};

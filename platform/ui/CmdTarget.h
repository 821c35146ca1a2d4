// CCmdTarget: the base of the class library's objects that take commands; it holds the wait cursor.
#pragma once
#include "base/Object.h"

class CCmdTarget : public CObject {
 public:
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();
};

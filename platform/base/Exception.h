// CException: the base of the class library's exceptions.
#pragma once
#include "base/Object.h"

class CException : public CObject {
 public:
  // Exceptions are thrown by value here; Delete is kept for callers written
  // in the original style and does nothing.
  void Delete() {}
};

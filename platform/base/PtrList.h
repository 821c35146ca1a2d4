/*
 * A list of untyped pointers, built on the CListT template.
 */
#pragma once
#include "base/List.h"

class CPtrList : public CListT<void*, void*> {
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CListT(nBlockSize) {}
};

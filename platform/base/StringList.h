/*
 * Defines a list of CString items with a default block size of 10.
 */
#pragma once
#include "base/List.h"
#include "base/String.h"

class CStringList : public CListT<CString, LPCSTR> {
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CListT(nBlockSize) {}
};

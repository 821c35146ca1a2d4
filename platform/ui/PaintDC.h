// CPaintDC: BeginPaint and EndPaint around the life of the object.
#pragma once
#include "ui/DC.h"

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
};

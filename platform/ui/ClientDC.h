// CClientDC: the device context of a window's client area for the life of the object.
#pragma once
#include "ui/DC.h"

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

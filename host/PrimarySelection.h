// The X11 PRIMARY selection of the host: while the control has a selection,
// the desktop's selection offers it as dump text, two upper-case hexadecimal
// digits per byte with nothing between them (the control's dump copy), so
// that a middle click pastes it into a terminal. The clipboard (Ctrl+C) is
// the control's own business and is not touched.
#pragma once
#include <QByteArray>
#include <functional>
#include <memory>

#include "ole/Dispatch.h"

class CPrimarySelection {
 public:
  // pfnControl gives the control as it is now (a form load replaces it).
  explicit CPrimarySelection(std::function<IDispatch*()> pfnControl);
  ~CPrimarySelection();
  CPrimarySelection(const CPrimarySelection&) = delete;
  CPrimarySelection& operator=(const CPrimarySelection&) = delete;

  // Looks at the control's selection (in run mode); a new non-empty one is
  // offered, an emptied one leaves the last one offered, as X programs do.
  void Update();

  // The dump text of the bytes [nStart, nEnd) of the control as they are
  // now; empty when the control does not give them.
  static QByteArray DumpText(IDispatch* pControl, long nStart, long nEnd);

 private:
  std::function<IDispatch*()> m_pfnControl;
  long m_nStart = -1, m_nEnd = -1;
  // Tells the offered text that the host is gone.
  std::shared_ptr<bool> m_pAlive;
};

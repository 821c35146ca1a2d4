// The form's ear for its control's events: a sink on the control's event
// interface that tells its listeners the name of each event as it comes and,
// for the script's "events" command, keeps the names while asked to.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ole/ConnectionPoint.h"
#include "ole/InterfacePtr.h"
#include "ole/TypeLib.h"

class CFormEvents final : public CEventSink {
 public:
  // Listens to pControl (and no longer to the one before); FALSE with the
  // reason when the control offers no events to listen to.
  BOOL Listen(IUnknown* pControl, std::string* pError);
  void Stop();
  // Why the control's events cannot be heard; empty while they can.
  const std::string& Unheard() const { return m_strUnheard; }
  // Whether the events heard are kept for Take. Only a reader of them (the
  // script) asks for it, so that a long session in the window keeps none;
  // switching it off lets go of those kept.
  void KeepHeard(BOOL bKeep);
  // The events heard since the last call while they were kept, oldest first.
  std::vector<std::string> Take();
  // Called with the name of every event heard from now on, as it comes.
  void AddListener(std::function<void(const std::string&)> fn) { m_listeners.push_back(std::move(fn)); }

 protected:
  void OnEvent(DISPID dispid, DISPPARAMS* pParams) override;

 private:
  CInterfacePtr<ITypeInfo> m_pEventInfo;  // names the events; may be missing
  std::string m_strUnheard = "no control";
  BOOL m_bKeep = FALSE;
  std::vector<std::string> m_heard;
  std::vector<std::function<void(const std::string&)>> m_listeners;
};

// The form: a window that hosts one control filling its client area through
// a control site. It creates the control (ControlLoader.h), keeps the ambient
// UserMode, and saves and loads the control's persisted properties as a text
// form file.
#pragma once
#include <QCoreApplication>
#include <memory>
#include <string>

#include "FormEvents.h"
#include "ole/ControlSite.h"
#include "ole/Dispatch.h"
#include "ole/InterfacePtr.h"
#include "ole/Persist.h"
#include "ui/Wnd.h"

class CHostForm : public CWnd {
  Q_DECLARE_TR_FUNCTIONS(CHostForm)

 public:
  CHostForm();
  ~CHostForm() override;

  // The form window (a top-level window of cx by cy) and the control in it.
  BOOL CreateForm(int cx, int cy, std::string* pError);
  void CloseForm();

  IDispatch* Control() const { return m_pSite ? m_pSite->GetDispatch() : nullptr; }
  // The control's diagnostic interface, for what a script reads inside the
  // control; null when the control's module has none.
  CInterfacePtr<IDispatch> Diagnostics() const;
  const std::string& ControlSource() const { return m_strSource; }
  // The control's own window, or null while it has none.
  HWND ControlWindow() const;

  // The control's events as the form hears them.
  CFormEvents& Events() { return m_events; }

  BOOL GetUserMode() const;
  void SetUserMode(BOOL bUserMode);

  // The control's persisted properties as a form file (native path).
  // Loading one makes a new control from it, as a form designer does, and
  // hands it the data (and the selection) of the old one; a form that does
  // not load leaves the control as it was.
  BOOL SaveForm(const std::string& path, std::string* pError);
  BOOL LoadForm(const std::string& path, std::string* pError);

  // The data through the control: LoadFrom, with a clear reason when the
  // path is not a readable file; SaveAs into a file beside the target that
  // then replaces it, so a failed save leaves the previous file whole.
  BOOL LoadData(const std::string& path, std::string* pError);
  BOOL SaveData(const std::string& path, std::string* pError);
  // Modified in run mode; FALSE at design time, when the control does not say.
  BOOL IsDataModified();

  // Whether the container's dirty flag for the properties is set.
  BOOL IsFormDirty() const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void OnSize(UINT nType, int cx, int cy) override;
  void PostNcDestroy() override;

 private:
  // A new control in a new site, loaded from the bag (or with its defaults).
  HRESULT NewSite(IPropertyBag* pBag, std::unique_ptr<COleControlSite>* ppSite, std::string* pError);
  RECT ClientRect();

  std::unique_ptr<COleControlSite> m_pSite;
  CFormEvents m_events;
  BOOL m_bUserMode = TRUE;
  // The old control's Modified, carried over a form load (the new control
  // starts unmodified); cleared when the data is loaded or saved.
  BOOL m_bCarriedModified = FALSE;
  std::string m_strSource;
};

// The usual reasons a path cannot be read as a file: missing, a folder, not
// a regular file (told without opening it), unreadable. Empty when it can be
// read.
std::string WhyUnreadable(const std::string& path);
// The wide form of a native (UTF-8) path, which the control and the form
// file take; FALSE with the reason when the name is not UTF-8.
BOOL WidePath(const std::string& path, std::u16string* pWide, std::string* pError);

// The form: a window that hosts one control filling its client area. It
// creates the control (ControlLoader.h), gives it its site and its initial
// properties, keeps the ambient UserMode, and saves and loads the control's
// persisted properties as a text form file.
#pragma once
#include <string>

#include "ole/Dispatch.h"
#include "ole/Persist.h"
#include "ui/Wnd.h"

class CHostSite;

class CHostForm : public CWnd {
 public:
  CHostForm();
  ~CHostForm() override;

  // The form window (a top-level window of cx by cy) and the control in it.
  BOOL CreateForm(int cx, int cy, std::string* pError);
  void CloseForm();

  IDispatch* Control() const { return m_pDisp; }
  const std::string& ControlSource() const { return m_strSource; }
  // The control's own window, or null while it has none.
  HWND ControlWindow() const;

  BOOL GetUserMode() const;
  void SetUserMode(BOOL bUserMode);

  // The control's persisted properties as a form file (native path). A form
  // that does not load leaves the control as it was.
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
  void PlaceControl();

  IUnknown* m_pUnk = nullptr;
  IDispatch* m_pDisp = nullptr;
  IPersistPropertyBag* m_pBag = nullptr;
  CHostSite* m_pSite = nullptr;
  std::string m_strSource;
};

// Replaces a file with new contents through a temporary file beside it, so
// a failed write leaves the old file whole. FALSE with *pError on failure.
BOOL WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* pError);
// The usual reasons a path cannot be read as a file: missing, a folder,
// unreadable. Empty when it can be opened.
std::string WhyUnreadable(const std::string& path);

/*
 * Hosts the control in a window and carries its properties and data between the control and files.
 * NewSite builds a control in its site for both CreateForm and LoadForm; LoadForm finishes the
 * replacement beside the running control and swaps it into m_pSite only once the data has moved.
 * Data files are read and written by the control itself, called by method name, after the path has
 * been checked and widened. The carried modified flag bridges a form load, so IsDataModified must
 * be asked rather than the control alone.
 */
#include "HostForm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ControlLoader.h"
#include "DispCall.h"
#include "HostText.h"
#include "base/CodePage.h"
#include "base/Paths.h"
#include "ole/FormFile.h"
#include "ole/InterfacePtr.h"
#include "ole/OleObject.h"
#include "ole/OleVariant.h"
#include "ole/SafeArray.h"
#include "shell/TolvarDiag.h"

namespace {
const char kControlName[] = "Tolvar1";
}

CHostForm::CHostForm() = default;

CHostForm::~CHostForm() { CloseForm(); }

RECT CHostForm::ClientRect() {
  RECT rc = {0, 0, 0, 0};
  if (m_hWnd) GetClientRect(&rc);
  return rc;
}

// On failure *ppSite and m_strSource stay as they were, which lets LoadForm try a new control
// without disturbing the old one. The mode and name are set before AttachControl, so the site has
// them from the start of activation.
HRESULT CHostForm::NewSite(IPropertyBag* pBag, std::unique_ptr<COleControlSite>* ppSite, std::string* pError) {
  CInterfacePtr<IUnknown> pUnk;
  std::string how;
  HRESULT hr = CreateHostedControl(&pUnk, &how, pError);
  if (FAILED(hr)) return hr;
  auto site = std::make_unique<COleControlSite>();
  site->SetUserMode(m_bUserMode);
  site->SetDisplayName(kControlName);
  hr = site->AttachControl(pUnk, m_hWnd, ClientRect(), pBag);
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    *pError = (pBag ? tr("the control refuses the form's properties (%1)") : tr("the control cannot be activated in the form (%1)"))
                  .arg(QString::fromLatin1(code))
                  .toStdString();
    return hr;
  }
  m_strSource = how;
  *ppSite = std::move(site);
  return S_OK;
}

BOOL CHostForm::CreateForm(int cx, int cy, std::string* pError) {
  LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
  if (!CreateEx(0, cls, "Form1", WS_OVERLAPPEDWINDOW, 0, 0, cx, cy, nullptr, nullptr)) {
    *pError = tr("the form window cannot be created").toStdString();
    return FALSE;
  }
  if (FAILED(NewSite(nullptr, &m_pSite, pError))) {
    CloseForm();
    return FALSE;
  }
  // A control without events is still hosted; the script says why it hears none.
  m_events.Listen(m_pSite->GetDispatch(), nullptr);
  return TRUE;
}

// Events are disconnected before the site closes, and the window that holds the control goes last.
// A failed CreateForm and the destructor both come here, so the site and the window are each
// tested first.
void CHostForm::CloseForm() {
  m_events.Stop();
  if (m_pSite) m_pSite->Close();
  m_pSite.reset();
  if (m_hWnd) DestroyWindow();
}

HWND CHostForm::ControlWindow() const {
  HWND h = m_pSite ? m_pSite->GetControlHwnd() : nullptr;
  return h && ::IsWindow(h) ? h : nullptr;
}

CInterfacePtr<IDispatch> CHostForm::Diagnostics() const {
  CInterfacePtr<IDispatch> diag;
  if (IDispatch* d = Control()) d->QueryInterface(IID_DTolvarDiag, diag.Out());
  return diag;
}

BOOL CHostForm::GetUserMode() const { return m_bUserMode; }

void CHostForm::SetUserMode(BOOL bUserMode) {
  m_bUserMode = bUserMode ? TRUE : FALSE;
  if (m_pSite) m_pSite->SetUserMode(m_bUserMode);
}

BOOL CHostForm::IsFormDirty() const { return m_pSite && m_pSite->IsDirty(); }

BOOL CHostForm::SaveForm(const std::string& path, std::string* pError) {
  if (!m_pSite) {
    *pError = tr("there is no control").toStdString();
    return FALSE;
  }
  // The properties are gathered in memory first; a control that fails to save them, or a name that
  // cannot be widened, returns before the form file is written.
  CFormFile form;
  if (FAILED(m_pSite->SaveProperties(form.AddControl(kHostProgID, kControlName)))) {
    *pError = tr("the control did not save its properties").toStdString();
    return FALSE;
  }
  std::u16string wide;
  if (!WidePath(path, &wide, pError)) return FALSE;
  if (!form.Save(wide.c_str())) {
    *pError = path + ": " + tr("the form file cannot be written").toStdString();
    return FALSE;
  }
  return TRUE;
}

namespace {

// A property or method answer as a number; -1 when the call failed.
LONG CallLong(IDispatch* d, const char* name, DispKind kind, std::vector<VARIANT> args = {}) {
  // An answer that cannot be converted to a number also gives -1, so callers can compare the
  // result with a length or test it for being negative.
  DispAnswer a;
  InvokeByName(d, name, kind, args, &a);
  if (FAILED(a.hr)) return -1;
  COleVariant c;
  return SUCCEEDED(c.ChangeType(VT_I4, &a.result)) ? c.lVal : -1;
}

}  // namespace

BOOL CHostForm::LoadForm(const std::string& path, std::string* pError) {
  if (!m_pSite) {
    *pError = tr("there is no control").toStdString();
    return FALSE;
  }
  std::string why = WhyUnreadable(path);
  if (!why.empty()) {
    *pError = path + ": " + why;
    return FALSE;
  }
  std::u16string wide;
  if (!WidePath(path, &wide, pError)) return FALSE;
  CFormFile form;
  CString err;
  if (!form.Load(wide.c_str(), &err)) {
    *pError = path + ": " + tr("not a form file: %1").arg(QString::fromStdString(Cp932ToUtf8(static_cast<LPCSTR>(err)))).toStdString();
    return FALSE;
  }
  CPropertyBag* pBag = nullptr;
  // The first control of the hosted class wins, compared without regard to case; other controls in
  // the form are passed over.
  for (int i = 0; i < form.GetCount() && !pBag; ++i)
    if (form.GetControl(i).strClass.CompareNoCase(kHostProgID) == 0) pBag = form.GetControl(i).pBag;
  if (!pBag) {
    *pError = path + ": " + tr("the form holds no %1 control").arg(QString::fromLatin1(kHostProgID)).toStdString();
    return FALSE;
  }
  // The new control takes the focus the old one had (or the form's), as the
  // old one's going would otherwise leave no window with the focus and the
  // new editor without its caret.
  HWND hFocus = ::GetFocus(), hOldControl = ControlWindow();
  // No focus at all counts as focus here, as does focus in any child of the old control. This is
  // settled before the new control is made, since activation may move the focus.
  bool bFocusHere = !hFocus || hFocus == m_hWnd ||
                    (hOldControl && (hFocus == hOldControl || ::IsChild(hOldControl, hFocus)));
  // Through the form, so that the window is told of the focus even when it
  // had it, and makes its caret again.
  auto giveFocus = [this](HWND h) {
    if (!h || !::IsWindow(h)) return;
    ::SetFocus(m_hWnd);
    if (h != m_hWnd) ::SetFocus(h);
  };
  // The old control stays until the new one stands.
  std::unique_ptr<COleControlSite> site;
  std::string siteError;
  if (FAILED(NewSite(pBag, &site, &siteError))) {
    *pError = path + ": " + siteError;
    giveFocus(hFocus);
    return FALSE;
  }
  IDispatch* pOld = m_pSite->GetDispatch();
  IDispatch* pNew = site->GetDispatch();
  // The data moves over while the old control is still in run mode.
  BOOL bOldUserMode = m_bUserMode;
  // The mode is switched on the site alone; m_bUserMode keeps the form's own setting. Length,
  // selection and Modified are read together here, and the old mode is back before any later step
  // can fail.
  m_pSite->SetUserMode(TRUE);
  LONG nLength = CallLong(pOld, "DataLength", DispKind::Get);
  LONG nStart = CallLong(pOld, "SelStart", DispKind::Get), nEnd = CallLong(pOld, "SelEnd", DispKind::Get);
  BOOL bModified = IsDataModified() || m_bCarriedModified;
  m_pSite->SetUserMode(bOldUserMode);
  if (nLength > 0) {
    COleVariant bytes;
    bytes.vt = VT_ARRAY | VT_UI1;
    // One byte array serves both calls: GetData fills it from the old control and SetData hands it
    // to the new one. Each must answer the full length, so with 100 bytes an answer of 99 or -1
    // from either means the data was not moved. The argument lists hold plain copies of the
    // VARIANT, and the array stays owned by bytes.
    bytes.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(nLength));
    site->SetUserMode(TRUE);
    bool moved = bytes.parray && CallLong(pOld, "GetData", DispKind::Method, {bytes, COleVariant(nLength)}) == nLength &&
                 CallLong(pNew, "SetData", DispKind::Method, {bytes, COleVariant(nLength)}) == nLength;
    // A selection that could not be read is -1 and is skipped. The result of Select is not
    // checked, so losing the selection does not stop the form load.
    if (moved && nStart >= 0 && nEnd >= 0)
      CallLong(pNew, "Select", DispKind::Method, {COleVariant(nStart), COleVariant(nEnd)});
    site->SetUserMode(m_bUserMode);
    if (!moved) {
      // Only the new site is closed; m_pSite still holds the old control with its data and its
      // event connection.
      site->Close();
      *pError = path + ": " +
                tr("the data could not be handed to the new control; the form was not loaded").toStdString();
      giveFocus(hFocus);
      return FALSE;
    }
  }
  // The old control's going takes the thread's caret with it: the focus
  // waits on the form meanwhile, so that the new editor makes its own after.
  if (bFocusHere) ::SetFocus(m_hWnd);
  // The new control is connected only after it has become m_pSite, so events raised while its data
  // and selection were being set do not reach the listeners.
  m_events.Stop();
  m_pSite->Close();
  m_pSite = std::move(site);
  m_events.Listen(m_pSite->GetDispatch(), nullptr);
  m_bCarriedModified = bModified;
  // ControlWindow now answers for the new control. If that has no window, giveFocus does nothing
  // and the focus stays on the form.
  giveFocus(bFocusHere ? ControlWindow() : hFocus);
  return TRUE;
}

BOOL CHostForm::PreTranslateMessage(MSG* pMsg) {
  // The control sees the message before the form's own handling; a TRUE answer means it used the
  // message up.
  if (m_pSite && m_pSite->PreTranslateMessage(pMsg)) return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

void CHostForm::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_pSite) m_pSite->MoveControl(ClientRect());
}

// The handle must be cleared here, as ClientRect and CloseForm take a non-null m_hWnd for a living
// window. The object is not deleted, since its owner holds it.
void CHostForm::PostNcDestroy() { m_hWnd = nullptr; }

namespace {

std::string CallError(const std::string& path, const DispAnswer& a) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(a.scode));
  return path + ": " + a.description + " (" + code + ")";
}

// The VARIANT owns a new string, and a vector of plain VARIANTs frees nothing, so the caller must
// VariantClear it after the call.
VARIANT PathArg(const std::u16string& wide) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = Utf16ToBstr(wide);
  return v;
}

}  // namespace

BOOL CHostForm::LoadData(const std::string& path, std::string* pError) {
  std::string why = WhyUnreadable(path);
  if (!why.empty()) {
    *pError = path + ": " + why;
    return FALSE;
  }
  std::u16string wide;
  if (!WidePath(path, &wide, pError)) return FALSE;
  std::vector<VARIANT> args = {PathArg(wide)};
  DispAnswer a;
  InvokeByName(Control(), "LoadFrom", DispKind::Method, args, &a);
  VariantClear(&args[0]);
  if (FAILED(a.hr)) {
    *pError = CallError(path, a);
    return FALSE;
  }
  // Cleared only on success: a failed load leaves the data unsaved, and the flag has to go on
  // saying so.
  m_bCarriedModified = FALSE;
  return TRUE;
}

BOOL CHostForm::SaveData(const std::string& path, std::string* pError) {
  struct stat st;
  // A failing stat is no error here, because the target of a save need not exist yet.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *pError = path + ": " + tr("a folder, not a file").toStdString();
    return FALSE;
  }
  std::u16string wide;
  if (!WidePath(path, &wide, pError)) return FALSE;
  // SaveAs itself writes beside the file and replaces it only when complete.
  std::vector<VARIANT> args = {PathArg(wide)};
  DispAnswer a;
  InvokeByName(Control(), "SaveAs", DispKind::Method, args, &a);
  VariantClear(&args[0]);
  if (FAILED(a.hr)) {
    *pError = CallError(path, a);
    return FALSE;
  }
  m_bCarriedModified = FALSE;
  return TRUE;
}

BOOL CHostForm::IsDataModified() {
  std::vector<VARIANT> none;
  DispAnswer a;
  InvokeByName(Control(), "Modified", DispKind::Get, none, &a);
  // After a form load over changed data the new control answers FALSE while the carried flag is
  // TRUE, and the result stays TRUE until a load or save succeeds. A failed call or an answer that
  // is not a VT_BOOL counts as unmodified.
  return m_bCarriedModified || (SUCCEEDED(a.hr) && a.result.vt == VT_BOOL && a.result.boolVal != VARIANT_FALSE);
}

std::string WhyUnreadable(const std::string& path) {
  // The kind of file first, without opening it: opening a pipe for reading
  // waits for a writer, and a device may never end.
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT ? HostTr("CHostForm", "no such file").toStdString() : std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return HostTr("CHostForm", "a folder, not a file").toStdString();
  if (!S_ISREG(st.st_mode))
    return HostTr("CHostForm", "not a regular file (a pipe, a device or a socket)").toStdString();
  // Opening is the real test of permission. O_NONBLOCK keeps it from waiting should the path have
  // become a pipe since the stat.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return HostTr("CHostForm", "cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))).toStdString();
  close(fd);
  return "";
}

BOOL WidePath(const std::string& path, std::u16string* pWide, std::string* pError) {
  if (WidePathOfNative(path, pWide)) return TRUE;
  *pError = path + ": " + HostTr("CHostForm", "the name is not UTF-8, so it cannot be passed on as it is").toStdString();
  return FALSE;
}

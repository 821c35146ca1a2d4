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
#include "base/CodePage.h"
#include "ole/FormFile.h"
#include "ole/OleObject.h"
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

HRESULT CHostForm::NewSite(IPropertyBag* pBag, std::unique_ptr<COleControlSite>* ppSite, std::string* pError) {
  IUnknown* pUnk = nullptr;
  std::string how;
  HRESULT hr = CreateHostedControl(&pUnk, &how, pError);
  if (FAILED(hr)) return hr;
  auto site = std::make_unique<COleControlSite>();
  site->SetUserMode(m_bUserMode);
  hr = site->AttachControl(pUnk, m_hWnd, ClientRect(), pBag);
  pUnk->Release();
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    *pError = pBag ? std::string("the control refuses the form's properties (") + code + ")"
                   : std::string("the control cannot be activated in the form (") + code + ")";
    return hr;
  }
  m_strSource = how;
  *ppSite = std::move(site);
  return S_OK;
}

BOOL CHostForm::CreateForm(int cx, int cy, std::string* pError) {
  LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
  if (!CreateEx(0, cls, "Form1", WS_OVERLAPPEDWINDOW, 0, 0, cx, cy, nullptr, nullptr)) {
    *pError = "the form window cannot be created";
    return FALSE;
  }
  if (FAILED(NewSite(nullptr, &m_pSite, pError))) {
    CloseForm();
    return FALSE;
  }
  return TRUE;
}

void CHostForm::CloseForm() {
  if (m_pSite) m_pSite->Close();
  m_pSite.reset();
  if (m_hWnd) DestroyWindow();
}

HWND CHostForm::ControlWindow() const {
  HWND h = m_pSite ? m_pSite->GetControlHwnd() : nullptr;
  return h && ::IsWindow(h) ? h : nullptr;
}

IDispatch* CHostForm::Diagnostics() const {
  IDispatch* d = Control();
  IDispatch* diag = nullptr;
  if (!d || FAILED(d->QueryInterface(IID_DTolvarDiag, reinterpret_cast<void**>(&diag)))) return nullptr;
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
    *pError = "there is no control";
    return FALSE;
  }
  CFormFile form;
  if (FAILED(m_pSite->SaveProperties(form.AddControl(kHostProgID, kControlName)))) {
    *pError = "the control did not save its properties";
    return FALSE;
  }
  CString err;
  if (!form.Save(path.c_str(), &err)) {
    *pError = path + ": " + err.str();
    return FALSE;
  }
  return TRUE;
}

namespace {

// A property or method answer as a number; -1 when the call failed.
LONG CallLong(IDispatch* d, const char* name, DispKind kind, std::vector<VARIANT> args = {}) {
  DispAnswer a;
  InvokeByName(d, name, kind, args, &a);
  if (FAILED(a.hr)) return -1;
  VARIANT c;
  VariantInit(&c);
  LONG n = SUCCEEDED(VariantChangeType(&c, &a.result, 0, VT_I4)) ? c.lVal : -1;
  VariantClear(&c);
  return n;
}

VARIANT LongArg(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

}  // namespace

BOOL CHostForm::LoadForm(const std::string& path, std::string* pError) {
  if (!m_pSite) {
    *pError = "there is no control";
    return FALSE;
  }
  std::string why = WhyUnreadable(path);
  if (!why.empty()) {
    *pError = path + ": " + why;
    return FALSE;
  }
  CFormFile form;
  CString err;
  if (!form.Load(Utf8ToCp932(path).c_str(), &err)) {
    *pError = path + ": not a form file: " + Cp932ToUtf8(static_cast<LPCSTR>(err));
    return FALSE;
  }
  CPropertyBag* pBag = nullptr;
  for (int i = 0; i < form.GetCount() && !pBag; ++i)
    if (form.GetControl(i).strClass.CompareNoCase(kHostProgID) == 0) pBag = form.GetControl(i).pBag;
  if (!pBag) {
    *pError = path + ": the form holds no " + kHostProgID + " control";
    return FALSE;
  }
  // The old control stays until the new one stands.
  std::unique_ptr<COleControlSite> site;
  std::string siteError;
  if (FAILED(NewSite(pBag, &site, &siteError))) {
    *pError = path + ": " + siteError;
    return FALSE;
  }
  IDispatch* pOld = m_pSite->GetDispatch();
  IDispatch* pNew = site->GetDispatch();
  // The data moves over while the old control is still in run mode.
  BOOL bOldUserMode = m_bUserMode;
  m_pSite->SetUserMode(TRUE);
  LONG nLength = CallLong(pOld, "DataLength", DispKind::Get);
  LONG nStart = CallLong(pOld, "SelStart", DispKind::Get), nEnd = CallLong(pOld, "SelEnd", DispKind::Get);
  BOOL bModified = IsDataModified() || m_bCarriedModified;
  m_pSite->SetUserMode(bOldUserMode);
  if (nLength > 0) {
    VARIANT bytes;
    VariantInit(&bytes);
    bytes.vt = VT_ARRAY | VT_UI1;
    bytes.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(nLength));
    site->SetUserMode(TRUE);
    bool moved = bytes.parray && CallLong(pOld, "GetData", DispKind::Method, {bytes, LongArg(nLength)}) == nLength &&
                 CallLong(pNew, "SetData", DispKind::Method, {bytes, LongArg(nLength)}) == nLength;
    VariantClear(&bytes);
    if (moved && nStart >= 0 && nEnd >= 0)
      CallLong(pNew, "Select", DispKind::Method, {LongArg(nStart), LongArg(nEnd)});
    site->SetUserMode(m_bUserMode);
    if (!moved) {
      site->Close();
      *pError = path + ": the data could not be handed to the new control; the form was not loaded";
      return FALSE;
    }
  }
  m_pSite->Close();
  m_pSite = std::move(site);
  m_bCarriedModified = bModified;
  return TRUE;
}

BOOL CHostForm::PreTranslateMessage(MSG* pMsg) {
  if (m_pSite && m_pSite->PreTranslateMessage(pMsg)) return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

void CHostForm::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_pSite) m_pSite->MoveControl(ClientRect());
}

void CHostForm::PostNcDestroy() { m_hWnd = nullptr; }

namespace {

std::string CallError(const std::string& path, const DispAnswer& a) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(a.scode));
  return path + ": " + a.description + " (" + code + ")";
}

VARIANT PathArg(const std::string& path) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = Utf16ToBstr(Utf8ToUtf16(path));
  return v;
}

}  // namespace

BOOL CHostForm::LoadData(const std::string& path, std::string* pError) {
  std::string why = WhyUnreadable(path);
  if (!why.empty()) {
    *pError = path + ": " + why;
    return FALSE;
  }
  std::vector<VARIANT> args = {PathArg(path)};
  DispAnswer a;
  InvokeByName(Control(), "LoadFrom", DispKind::Method, args, &a);
  VariantClear(&args[0]);
  if (FAILED(a.hr)) {
    *pError = CallError(path, a);
    return FALSE;
  }
  m_bCarriedModified = FALSE;
  return TRUE;
}

BOOL CHostForm::SaveData(const std::string& path, std::string* pError) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *pError = path + ": a folder, not a file";
    return FALSE;
  }
  // SaveAs itself writes beside the file and replaces it only when complete.
  std::vector<VARIANT> args = {PathArg(path)};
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
  return m_bCarriedModified || (SUCCEEDED(a.hr) && a.result.vt == VT_BOOL && a.result.boolVal != VARIANT_FALSE);
}

std::string WhyUnreadable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? "no such file" : std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "a folder, not a file";
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return "";
}

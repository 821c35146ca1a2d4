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
#include "HostSite.h"
#include "base/CodePage.h"
#include "ole/FormFile.h"
#include "ole/OleObject.h"

namespace {
const char kControlName[] = "Tolvar1";
}

CHostForm::CHostForm() = default;

CHostForm::~CHostForm() { CloseForm(); }

BOOL CHostForm::CreateForm(int cx, int cy, std::string* pError) {
  if (FAILED(CreateHostedControl(&m_pUnk, &m_strSource, pError))) return FALSE;
  m_pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pDisp));
  m_pUnk->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&m_pBag));
  if (!m_pDisp || !m_pBag) {
    *pError = "the control offers no IDispatch or IPersistPropertyBag";
    CloseForm();
    return FALSE;
  }
  m_pSite = CHostSite::Create();
  IOleObject* pObj = nullptr;
  if (SUCCEEDED(m_pUnk->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&pObj)))) {
    pObj->SetClientSite(m_pSite);
    pObj->Release();
  }
  // A new control starts from its defaults; a form loaded later replaces them.
  m_pBag->InitNew();

  LPCSTR cls = AfxRegisterWndClass(0);
  if (!CreateEx(0, cls, "Form1", WS_OVERLAPPEDWINDOW, 0, 0, cx, cy, nullptr, nullptr)) {
    *pError = "the form window cannot be created";
    CloseForm();
    return FALSE;
  }
  PlaceControl();
  return TRUE;
}

void CHostForm::CloseForm() {
  IOleObject* pObj = nullptr;
  if (m_pUnk && SUCCEEDED(m_pUnk->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&pObj)))) {
    pObj->Close(OLECLOSE_NOSAVE);
    pObj->SetClientSite(nullptr);
    pObj->Release();
  }
  SafeRelease(m_pBag);
  SafeRelease(m_pDisp);
  SafeRelease(m_pUnk);
  SafeRelease(m_pSite);
  if (m_hWnd) DestroyWindow();
}

HWND CHostForm::ControlWindow() const {
  if (!m_pDisp) return nullptr;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = m_pDisp->Invoke(DISPID_HWND, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &v, nullptr,
                               nullptr);
  HWND h = nullptr;
  if (SUCCEEDED(hr) && v.vt == VT_I4 && v.lVal) h = reinterpret_cast<HWND>(static_cast<uintptr_t>(v.lVal));
  VariantClear(&v);
  return h && ::IsWindow(h) ? h : nullptr;
}

BOOL CHostForm::GetUserMode() const { return m_pSite ? m_pSite->m_bUserMode : TRUE; }

void CHostForm::SetUserMode(BOOL bUserMode) {
  if (!m_pSite) return;
  m_pSite->m_bUserMode = bUserMode;
}

BOOL CHostForm::IsFormDirty() const {
  IPersistStreamInit* p = nullptr;
  if (!m_pUnk || FAILED(m_pUnk->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&p)))) return FALSE;
  BOOL dirty = p->IsDirty() == S_OK;
  p->Release();
  return dirty;
}

BOOL CHostForm::SaveForm(const std::string& path, std::string* pError) {
  if (!m_pBag) {
    *pError = "there is no control";
    return FALSE;
  }
  CFormFile form;
  HRESULT hr = m_pBag->Save(form.AddControl(kHostProgID, kControlName), TRUE, FALSE);
  if (FAILED(hr)) {
    *pError = "the control did not save its properties";
    return FALSE;
  }
  std::string text;
  if (!form.Format(&text)) {
    *pError = "a property value cannot be written as text";
    return FALSE;
  }
  return WriteFileReplacing(path, text, pError);
}

BOOL CHostForm::LoadForm(const std::string& path, std::string* pError) {
  if (!m_pBag) {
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
  // Loaded into a scratch object first: a block the control refuses must
  // not leave the live control half loaded.
  IUnknown* pTrial = nullptr;
  std::string how, trialError;
  if (SUCCEEDED(CreateHostedControl(&pTrial, &how, &trialError))) {
    IPersistPropertyBag* pTrialBag = nullptr;
    HRESULT hr = pTrial->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pTrialBag));
    if (SUCCEEDED(hr)) {
      hr = pTrialBag->Load(pBag, nullptr);
      pTrialBag->Release();
    }
    pTrial->Release();
    if (FAILED(hr)) {
      *pError = path + ": the control refuses the form's properties";
      return FALSE;
    }
  }
  if (FAILED(m_pBag->Load(pBag, nullptr))) {
    *pError = path + ": the control refuses the form's properties";
    return FALSE;
  }
  return TRUE;
}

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
  InvokeByName(m_pDisp, "LoadFrom", DispKind::Method, args, &a);
  VariantClear(&args[0]);
  if (FAILED(a.hr)) {
    *pError = CallError(path, a);
    return FALSE;
  }
  return TRUE;
}

BOOL CHostForm::SaveData(const std::string& path, std::string* pError) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *pError = path + ": a folder, not a file";
    return FALSE;
  }
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    *pError = path + ": cannot be written (" + std::strerror(errno) + ")";
    return FALSE;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask));
  close(fd);
  std::vector<VARIANT> args = {PathArg(tmp)};
  DispAnswer a;
  InvokeByName(m_pDisp, "SaveAs", DispKind::Method, args, &a);
  VariantClear(&args[0]);
  if (FAILED(a.hr)) {
    unlink(tmp.c_str());
    *pError = CallError(path, a);
    return FALSE;
  }
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    *pError = path + ": cannot be replaced (" + std::strerror(errno) + ")";
    unlink(tmp.c_str());
    return FALSE;
  }
  return TRUE;
}

BOOL CHostForm::IsDataModified() {
  std::vector<VARIANT> none;
  DispAnswer a;
  InvokeByName(m_pDisp, "Modified", DispKind::Get, none, &a);
  return SUCCEEDED(a.hr) && a.result.vt == VT_BOOL && a.result.boolVal != VARIANT_FALSE;
}

BOOL CHostForm::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

void CHostForm::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  PlaceControl();
}

void CHostForm::PostNcDestroy() { m_hWnd = nullptr; }

void CHostForm::PlaceControl() {
  HWND h = ControlWindow();
  if (!h || !m_hWnd) return;
  RECT rc;
  GetClientRect(&rc);
  ::MoveWindow(h, 0, 0, rc.right, rc.bottom, TRUE);
}

BOOL WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* pError) {
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    *pError = path + ": cannot be written (" + std::strerror(errno) + ")";
    return FALSE;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (left && ok) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  int err = ok ? 0 : errno;
  // The new file keeps the old one's permissions, or gets the usual ones.
  struct stat st;
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask));
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(tmp.c_str());
    *pError = path + ": cannot be written (" + std::strerror(err ? err : EIO) + ")";
    return FALSE;
  }
  return TRUE;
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

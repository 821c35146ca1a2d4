// tolvar-viewshot: shows the control in a window of its own with a data file,
// a text encoding and a selection, and writes what the window shows to a PNG.
// A developer's look at the painting; the selection is set straight into the
// editor's state.
//   tolvar-viewshot --out OUT.png [--size WxH] [--encode N] [--sel ANCHOR CARET]
//                   [--top ROW] [--hold MS] DATAFILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "ole/ControlSite.h"
#include "ole/SafeArray.h"
#include "shell/TolvarCtrl.h"
#include "testkit/UiDriver.h"
#include "ui/Ui.h"
#include "view/HexEditWnd.h"

namespace {

// Sets a property through IDispatch as an outside client would: the name is looked up first, and a
// failed lookup is returned without calling Invoke.
HRESULT PutLong(IDispatch* p, LPCOLESTR name, LONG v) {
  DISPID id;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = p->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I4;
  arg.lVal = v;
  // Automation wants the new value of a property put passed as a named argument with this id,
  // hence the one entry in both counts of DISPPARAMS.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS dp = {&arg, &put, 1, 1};
  return p->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr);
}

// When the call fails, pei may carry the control's error description; the caller clears it with
// ClearExcepInfo.
HRESULT LoadFrom(IDispatch* p, const char* path, EXCEPINFO* pei) {
  DISPID id;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"LoadFrom")};
  HRESULT hr = p->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  VARIANT arg, result;
  VariantInit(&arg);
  VariantInit(&result);
  arg.vt = VT_BSTR;
  arg.bstrVal = AnsiToBstr(path);
  DISPPARAMS dp = {&arg, nullptr, 1, 0};
  hr = p->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, pei, nullptr);
  // The caller of Invoke owns its arguments, so the path's string is freed here whether or not the
  // call succeeded.
  VariantClear(&arg);
  VariantClear(&result);
  return hr;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = nullptr;
  const char* data = nullptr;
  // These stand when an option is absent; "--size 800" changes only the width and leaves the
  // height at 360.
  int cx = 720, cy = 360, encode = 0, anchor = 0, caret = 0, top = 0, hold = 300;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &cx, &cy);
    else if (!std::strcmp(argv[i], "--encode") && i + 1 < argc) encode = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--sel") && i + 2 < argc) anchor = std::atoi(argv[++i]), caret = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--top") && i + 1 < argc) top = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--hold") && i + 1 < argc) hold = std::atoi(argv[++i]);
    else data = argv[i];
  }
  // Exit code 2 means wrong usage, 1 a failure later on.
  if (!out || !data) {
    std::fprintf(stderr, "usage: tolvar-viewshot --out OUT.png [--size WxH] [--encode N] [--sel A C] [--top ROW] DATAFILE\n");
    return 2;
  }
  CWnd form;
  LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
  if (!form.CreateEx(0, cls, "Tolvar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, cx, cy, nullptr, nullptr)) return 1;
  CRect rc;
  form.GetClientRect(rc);
  COleControlSite site;
  if (FAILED(site.CreateControl(&CTolvarCtrl::factory, form.m_hWnd, rc))) {
    std::fprintf(stderr, "the control could not be created\n");
    return 1;
  }
  IDispatch* p = site.GetDispatch();
  EXCEPINFO ei{};
  if (FAILED(LoadFrom(p, data, &ei))) {
    std::fprintf(stderr, "LoadFrom failed: %s\n", static_cast<LPCSTR>(BstrToAnsi(ei.bstrDescription)));
    ClearExcepInfo(&ei);
    return 1;
  }
  HRESULT hr = PutLong(p, u"TextEncode", encode);
  // A refused encoding is only reported; the picture is still taken.
  if (FAILED(hr)) std::fprintf(stderr, "TextEncode: 0x%08X\n", static_cast<unsigned>(hr));
  // The cast is unchecked and relies on the site having created the control from
  // CTolvarCtrl::factory above.
  auto* ctrl = static_cast<CTolvarCtrl*>(p);
  CHexEditWnd* e = ctrl->m_pEdit;
  e->ScrollTo(top);
  e->SetSel(anchor, caret, FALSE);
  ctrl->InvalidateControl();
  // Messages must be pumped for the window to paint before the picture is taken. The default of
  // 300 gives at most about 30 rounds of 10 ms; with 0 the loop is skipped.
  DWORD until = GetTickCount() + static_cast<DWORD>(hold);
  while (GetTickCount() < until) {
    PumpMessages();
    usleep(10000);
  }
  // Taken while the control still exists; the result is kept so that the windows are closed on
  // failure too.
  BOOL ok = UiSaveWidgetPng(form.m_hWnd, out);
  site.Close();
  form.DestroyWindow();
  PumpMessages();
  return ok ? 0 : 1;
}

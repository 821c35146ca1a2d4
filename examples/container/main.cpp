// A program of your own that embeds the Tolvar control: it creates the
// control by its ProgID in a window of its own, loads a file into it and
// prints DataLength. Copy this folder to start; it builds against an
// installed Tolvar package (find_package(Tolvar), or pkg-config's tolvar)
// or inside the Tolvar tree.
//
//   tolvarregsvr Tolvar.ocx                 # once: register the control
//   tolvar-container DATAFILE               # prints "DataLength: N"
//
// Without CMake:
//   c++ -std=c++20 main.cpp $(pkg-config --cflags --libs tolvar) -o tolvar-container
#include <cstdio>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "ole/Com.h"
#include "ole/ControlSite.h"
#include "ole/OleVariant.h"
#include "ui/WinUser.h"
#include "ui/Wnd.h"

namespace {

const char16_t kProgID[] = u"TOLVAR.TolvarCtrl.1";

// Calls a member by name; args in call order. Prints the reason on failure.
HRESULT Call(IDispatch* pDisp, const char16_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* pResult) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = pDisp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) {
    std::fprintf(stderr, "tolvar-container: the control has no member %s\n", Utf16ToUtf8(name).c_str());
    return hr;
  }
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());  // automation passes them last first
  DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO error{};
  hr = pDisp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, pResult, &error, nullptr);
  if (hr == DISP_E_EXCEPTION) {
    std::string text = error.bstrDescription ? Utf16ToUtf8(BstrToUtf16(error.bstrDescription)) : "an error";
    std::fprintf(stderr, "tolvar-container: %s: %s (0x%08X)\n", Utf16ToUtf8(name).c_str(), text.c_str(),
                 static_cast<unsigned>(error.scode));
    ClearExcepInfo(&error);
  } else if (FAILED(hr)) {
    std::fprintf(stderr, "tolvar-container: %s failed (0x%08X)\n", Utf16ToUtf8(name).c_str(), static_cast<unsigned>(hr));
  }
  return hr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolvar-container DATAFILE\n");
    return 2;
  }
  InitWindowSystem();

  CLSID clsid;
  if (FAILED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(kProgID), &clsid))) {
    std::fprintf(stderr, "tolvar-container: TOLVAR.TolvarCtrl.1 is not registered; run tolvarregsvr on Tolvar.ocx\n");
    return 2;
  }

  // The window of our own, and the control filling it.
  CWnd frame;
  if (!frame.CreateEx(0, AfxRegisterWndClass(0), "Tolvar container", WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, nullptr,
                      nullptr)) {
    std::fprintf(stderr, "tolvar-container: the window cannot be created\n");
    return 2;
  }
  RECT rc;
  frame.GetClientRect(&rc);
  COleControlSite site;
  HRESULT hr = site.CreateControl(clsid, frame.GetSafeHwnd(), rc);
  if (FAILED(hr)) {
    std::fprintf(stderr, "tolvar-container: the control cannot be created (0x%08X)\n", static_cast<unsigned>(hr));
    frame.DestroyWindow();
    return 2;
  }
  frame.ShowWindow(SW_SHOW);

  IDispatch* control = site.GetDispatch();  // the site's, valid until Close
  COleVariant file, loaded, length;
  file.vt = VT_BSTR;
  file.bstrVal = Utf16ToBstr(Utf8ToUtf16(argv[1]));  // names are UTF-8 here
  int exitCode = 1;
  if (SUCCEEDED(Call(control, u"LoadFrom", DISPATCH_METHOD, {file}, &loaded)) &&
      SUCCEEDED(Call(control, u"DataLength", DISPATCH_PROPERTYGET, {}, &length)) && length.vt == VT_I4) {
    std::printf("DataLength: %d\n", static_cast<int>(length.lVal));
    exitCode = 0;
  }

  site.Close();
  frame.DestroyWindow();
  return exitCode;
}

// One control hosted in a form for the view's benchmarks, 40 rows high, with
// its editor focused; it lives to the end of the process.
#pragma once
#include <algorithm>
#include <vector>

#include "ole/ControlSite.h"
#include "ole/OleVariant.h"
#include "ole/SafeArray.h"
#include "shell/TolvarCtrl.h"
#include "testkit/TempFolder.h"
#include "testkit/UiDriver.h"
#include "ui/Ui.h"
#include "view/HexEditWnd.h"

struct HostedView {
  CTempPrefix prefix;
  CWnd form;
  COleControlSite site;
  CTolvarCtrl* ctrl = nullptr;
  int loaded = -1;
  HostedView() {
    LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
    form.CreateEx(0, cls, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 760, 660, nullptr, nullptr);
    site.CreateControl(&CTolvarCtrl::factory, form.m_hWnd, CRect(0, 0, 720, 605));
    ctrl = static_cast<CTolvarCtrl*>(site.GetDispatch());
    PumpMessages();
  }
  CHexEditWnd* Edit() const { return ctrl->m_pEdit; }
  // The bytes given, through SetData.
  LONG SetBytes(const std::vector<BYTE>& bytes) {
    COleVariant v;
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(v.parray->pvData));
    loaded = -1;
    return ctrl->SetData(v, static_cast<LONG>(bytes.size()));
  }
  // The bytes i * 7 + i / 256 through SetData, unless that length is held already.
  void Load(int n) {
    if (loaded == n) return;
    std::vector<BYTE> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) bytes[static_cast<size_t>(i)] = static_cast<BYTE>(i * 7 + i / 256);
    SetBytes(bytes);
    PumpMessages();
    loaded = n;
  }
  static HostedView& Get() {
    static HostedView* s = new HostedView;
    return *s;
  }
};

// A control hosted in a form window through COleControlSite, as a container
// hosts it: created from its factory, activated in place, driven through
// IDispatch, with the editor's state and drawing reachable for checks.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DispDriver.h"
#include "ole/ControlSite.h"
#include "shell/TolvarCtrl.h"
#include "testkit/TempFolder.h"
#include "testkit/UiDriver.h"
#include "ui/Ui.h"
#include "view/HexEditWnd.h"

class HostedCtrl : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  CWnd form;
  COleControlSite site;
  CTolvarCtrl* ctrl = nullptr;

  void SetUp() override { ASSERT_TRUE(Host(400, 200)); }
  void TearDown() override {
    site.Close();
    form.DestroyWindow();
    PumpMessages();
  }

  bool Host(int cx, int cy, IPropertyBag* pBag = nullptr) {
    if (!form.m_hWnd) {
      LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
      if (!form.CreateEx(0, cls, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, cx + 40, cy + 40, nullptr,
                         nullptr))
        return false;
    }
    HRESULT hr = site.CreateControl(&CTolvarCtrl::factory, form.m_hWnd, CRect(0, 0, cx, cy), pBag);
    if (FAILED(hr)) return false;
    ctrl = static_cast<CTolvarCtrl*>(site.GetDispatch());
    PumpMessages();
    return ctrl->m_pEdit && ctrl->m_pEdit->GetSafeHwnd();
  }

  CDispDriver Disp() const { return CDispDriver(site.GetDispatch()); }
  CHexEditWnd* Edit() const { return ctrl->m_pEdit; }
  HWND EditHwnd() const { return ctrl->m_pEdit->GetSafeHwnd(); }

  // SetData through IDispatch.
  LONG SetData(const std::vector<BYTE>& bytes) {
    Var a = Var::Array(VT_UI1, static_cast<ULONG>(bytes.size()));
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), a.Bytes());
    Answer r = Disp().Call(u"SetData", {a, Var::I4(static_cast<LONG>(bytes.size()))});
    EXPECT_EQ(r.hr, S_OK);
    PumpMessages();
    return r.result.v.lVal;
  }
  void Put(const std::u16string& name, const Var& v) {
    EXPECT_EQ(Disp().Put(name, v).hr, S_OK);
    PumpMessages();
  }
  // A key down as a host's loop takes it: the key-down message offered to
  // offer (a pre-translation), dispatched when not taken, the other messages
  // of the press dispatched as usual; then the key released. Whether offer
  // took it.
  bool PressOffered(UINT vk, UINT mods, const std::function<bool(MSG&)>& offer) {
    UiSendKey(EditHwnd(), vk, mods, u"", true);
    bool taken = false, seen = false;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_KEYDOWN && m.wParam == vk && !seen) {
        seen = true;
        taken = offer(m);
        if (taken) continue;
      }
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    UiSendKey(EditHwnd(), vk, mods, u"", false);
    PumpMessages();
    EXPECT_TRUE(seen);
    return taken;
  }
  // Repaints the whole control now and returns what the editor and the
  // control window drew.
  void Repaint(std::vector<UiDrawCall>* pEdit, std::vector<UiDrawCall>* pFrame = nullptr) {
    CDrawRecorder recEdit(EditHwnd()), recFrame(ctrl->m_hWnd);
    ctrl->InvalidateControl();
    PumpMessages();
    if (pEdit) *pEdit = recEdit.Take();
    if (pFrame) *pFrame = recFrame.Take();
  }
};

inline std::vector<UiDrawCall> Only(const std::vector<UiDrawCall>& calls, const char* name) {
  std::vector<UiDrawCall> r;
  for (const UiDrawCall& c : calls)
    if (c.call == name) r.push_back(c);
  return r;
}

// The TextOut drawn at (x, y), or null.
inline const UiDrawCall* TextAt(const std::vector<UiDrawCall>& calls, int x, int y) {
  const UiDrawCall* found = nullptr;
  for (const UiDrawCall& c : calls)
    if (c.call == "TextOut" && c.pt.x == x && c.pt.y == y) found = &c;
  return found;
}

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

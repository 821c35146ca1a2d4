// Modal dialogs: the loop that runs one until EndDialog, with the owner
// disabled meanwhile, and the testkit's view of the running ones.
#include <algorithm>
#include <vector>

#include "base/WinError.h"
#include "ui/DialogHooks.h"
#include "ui/DialogInternal.h"
#include "ui/Queue_p.h"
#include "ui/Wnd.h"

namespace ui {
namespace {

// Runs modal dialogs: the owner is disabled, the dialog shown, and messages are pumped until its
// state says ended or the window is gone. EndDialog only records the result, gives the owner back
// and hides the window; the loop notices on its next pass, and DialogBoxFrom then destroys the
// dialog. A list of the running loops lets the testkit find the innermost dialog, and an answerer,
// if set, is called just before the pumping starts.
UiDialogAnswerer& Answerer() {
  static UiDialogAnswerer s;
  return s;
}

// The modal dialogs whose loops run, innermost last.
std::vector<HWND>& ModalDialogs() {
  static std::vector<HWND> s;
  return s;
}

}  // namespace

INT_PTR RunModalLoop(HWND hDlg, HWND hOwner) {
  DialogState* s = StateOf(hDlg);
  if (!s) return -1;
  s->owner = hOwner;
  if (hOwner && IsWindowEnabled(hOwner) && hOwner != hDlg) {
    EnableWindow(hOwner, FALSE);
    s->reenableOwner = true;
  }
  if (!s->ended && !IsWindowVisible(hDlg)) ShowWindow(hDlg, SW_SHOWNORMAL);
  ModalDialogs().push_back(hDlg);
  if (!StateOf(hDlg)->ended && Answerer()) {
    UiDialogAnswerer a = Answerer();
    a(hDlg);
  }
  INT_PTR result = -1;
  Queue* q = Self();
  for (;;) {
    s = StateOf(hDlg);
    if (!s || !IsWindow(hDlg)) break;
    if (s->ended) {
      result = s->result;
      break;
    }
    // GetMessage's retrieval, with the dialog looked at after every wait:
    // a click that Qt delivers while the loop waits ends the dialog from
    // inside the wait, and no message need follow it.
    MSG m;
    if (!PeekCore(q, &m, nullptr, 0, 0, PM_REMOVE, nullptr)) {
      WaitForWork(q);
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      if ((s = StateOf(hDlg))) {
        s->ended = true;
        s->result = -1;
      }
      break;
    }
    if (!AfxPreTranslateMessage(&m) && !IsDialogMessageA(hDlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  std::vector<HWND>& modal = ModalDialogs();
  modal.erase(std::remove(modal.begin(), modal.end(), hDlg), modal.end());
  if ((s = StateOf(hDlg)) && s->reenableOwner) {
    s->reenableOwner = false;
    EnableWindow(s->owner, TRUE);
  }
  if (hOwner && IsWindow(hOwner) && GetActiveWindow() == hDlg) SetActiveWindow(hOwner);
  return result;
}

}  // namespace ui

using namespace ui;

void UiSetDialogAnswerer(UiDialogAnswerer answerer) { Answerer() = std::move(answerer); }

HWND UiTopDialog() {
  const std::vector<HWND>& modal = ModalDialogs();
  // Dialogs that have ended but whose loops have not yet returned are passed over.
  for (auto it = modal.rbegin(); it != modal.rend(); ++it)
    if (UiIsDialogRunning(*it)) return *it;
  return nullptr;
}

BOOL UiIsDialogRunning(HWND hDlg) {
  DialogState* s = StateOf(hDlg);
  return s && !s->ended && IsWindow(hDlg);
}

int UiDialogTemplateId(HWND hDlg) {
  DialogState* s = StateOf(hDlg);
  return s ? s->templateId : 0;
}

static INT_PTR DialogBoxFrom(HINSTANCE hInst, const void* t, size_t n, HWND hParent, DLGPROC proc, LPARAM lp) {
  HWND owner = ModalOwner(hParent);
  HWND h = CreateDialogFromTemplate(hInst, t, n, owner, proc, lp, nullptr);
  if (!h) return -1;
  INT_PTR r = RunModalLoop(h, owner);
  DestroyWindow(h);
  return r;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE hInst, LPCDLGTEMPLATEA t, HWND hParent, DLGPROC proc, LPARAM lp) {
  return DialogBoxFrom(hInst, t, 0x10000, hParent, proc, lp);
}

INT_PTR DialogBoxParamA(HINSTANCE hInst, LPCSTR name, HWND hParent, DLGPROC proc, LPARAM lp) {
  size_t n = 0;
  const void* t = FindDialogTemplate(hInst, name, &n);
  if (!t) return -1;
  return DialogBoxFrom(hInst, t, n, hParent, proc, lp);
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogState* s = StateOf(hDlg);
  if (!s) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  s->ended = true;
  s->result = nResult;
  // The owner comes back before the dialog goes, so it can take the activation.
  if (s->reenableOwner) {
    s->reenableOwner = false;
    EnableWindow(s->owner, TRUE);
  }
  ShowWindow(hDlg, SW_HIDE);
  return TRUE;
}

// The window system's failures set the original platform's error codes.
#include <thread>

#include "UiFixture.h"
#include "base/WinError.h"
#include "ui/Shell.h"

namespace {

// Checks the last-error code that failing window system calls leave behind. The first test walks a
// table of calls, each wrapped in a lambda that reports whether the call failed, and compares the
// code afterwards; the second tries to make a window and a class from another thread and expects
// both to be refused. Each test registers a probe class first and unregisters it at the end. The
// handle here stands for a window that does not exist.
const HWND kNoWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xDEAD0));

TEST_F(UiTest, FailingCallsSetTheOriginalErrorCodes) {
  static const char kClass[] = "TolvarErrorProbe";
  WNDCLASSA wc{};
  wc.lpszClassName = kClass;
  // Two cases rest on this registration: the second RegisterClassA must meet an existing name, and
  // the child without a parent needs a valid class so that the parent handle is what fails.
  ASSERT_NE(RegisterClassA(&wc), 0);
  struct Case {
    const char* call;
    // Calls signal failure in different ways (zero, a null handle, FALSE, or 32 and below for
    // ShellExecuteA), so each lambda turns its own into a bool.
    std::function<bool()> fails;  // true when the call reported failure
    DWORD error;
  };
  const Case cases[] = {
      {"RegisterClassA twice", [&] { return RegisterClassA(&wc) == 0; }, ERROR_CLASS_ALREADY_EXISTS},
      {"RegisterClassA without a name", [] { WNDCLASSA none{}; return RegisterClassA(&none) == 0; },
       ERROR_INVALID_PARAMETER},
      {"UnregisterClassA", [] { return !UnregisterClassA("TolvarNoSuchClass", nullptr); }, ERROR_CLASS_DOES_NOT_EXIST},
      {"GetClassInfoA",
       [] { WNDCLASSA out; return !GetClassInfoA(nullptr, "TolvarNoSuchClass", &out); }, ERROR_CLASS_DOES_NOT_EXIST},
      {"CreateWindowExA of no class",
       [] { return !CreateWindowExA(0, "TolvarNoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); },
       ERROR_CANNOT_FIND_WND_CLASS},
      {"CreateWindowExA of a child without a parent",
       [] { return !CreateWindowExA(0, kClass, "", WS_CHILD, 0, 0, 1, 1, kNoWindow, nullptr, nullptr, nullptr); },
       ERROR_INVALID_WINDOW_HANDLE},
      {"DestroyWindow", [] { return !DestroyWindow(kNoWindow); }, ERROR_INVALID_WINDOW_HANDLE},
      {"SendMessageA", [] { return SendMessageA(kNoWindow, WM_USER, 0, 0) == 0; }, ERROR_INVALID_WINDOW_HANDLE},
      {"PostMessageA", [] { return !PostMessageA(kNoWindow, WM_USER, 0, 0); }, ERROR_INVALID_WINDOW_HANDLE},
      {"GetWindowLongPtrA", [] { return GetWindowLongPtrA(kNoWindow, GWL_STYLE) == 0; }, ERROR_INVALID_WINDOW_HANDLE},
      {"SetWindowLongPtrA", [] { return SetWindowLongPtrA(kNoWindow, GWLP_USERDATA, 1) == 0; },
       ERROR_INVALID_WINDOW_HANDLE},
      {"GetWindowLongPtrA past the extra bytes", [&] { return GetWindowLongPtrA(frame.m_hWnd, 64) == 0; },
       ERROR_INVALID_PARAMETER},
      {"SetTimer", [] { return SetTimer(kNoWindow, 1, 100, nullptr) == 0; }, ERROR_INVALID_WINDOW_HANDLE},
      {"GetDlgItem", [&] { return ::GetDlgItem(frame.m_hWnd, 4242) == nullptr; }, ERROR_CONTROL_ID_NOT_FOUND},
      {"PostThreadMessageA", [] { return !PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0); }, ERROR_INVALID_THREAD_ID},
      {"DestroyMenu", [] { return !DestroyMenu(reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xBEEF0))); },
       ERROR_INVALID_MENU_HANDLE},
      {"TrackPopupMenu",
       [&] { return !TrackPopupMenu(reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xBEEF0)), 0, 0, 0, 0, frame, nullptr); },
       ERROR_INVALID_MENU_HANDLE},
      {"CloseClipboard", [] { return !CloseClipboard(); }, ERROR_CLIPBOARD_NOT_OPEN},
      {"ShellExecuteA of a verb it lacks",
       [] { return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "print", "/bin/true", "", nullptr, SW_HIDE)) <= 32; },
       ERROR_NO_ASSOCIATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Neighbouring cases often expect the same code, so without this reset a call that failed
    // without setting one would pass on the code left by the case before.
    SetLastError(0);
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Success here also shows that the refused second registration left the first class in place.
  EXPECT_TRUE(UnregisterClassA(kClass, nullptr));
}

TEST_F(UiTest, WindowsAndClassesBelongToTheWindowSystemThread) {
  WNDCLASSA wc{};
  wc.lpszClassName = "TolvarThreadProbe";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND made = nullptr;
  ATOM registered = 0;
  DWORD createError = 0, registerError = 0;
  std::thread other([&] {
    made = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // The last error is kept per thread, so it has to be read on this thread, and before the next
    // call can overwrite it.
    createError = GetLastError();
    WNDCLASSA more{};
    // A name not used before, so a refusal cannot come from a duplicate class.
    more.lpszClassName = "TolvarThreadProbe2";
    registered = RegisterClassA(&more);
    registerError = GetLastError();
  });
  // The lambda writes to this function's locals by reference; they may be read only once the
  // thread has ended.
  other.join();
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(createError, static_cast<DWORD>(ERROR_WINDOW_OF_OTHER_THREAD));
  EXPECT_EQ(registered, 0);
  EXPECT_EQ(registerError, static_cast<DWORD>(ERROR_WINDOW_OF_OTHER_THREAD));
  EXPECT_TRUE(UnregisterClassA(wc.lpszClassName, nullptr));
}

}  // namespace

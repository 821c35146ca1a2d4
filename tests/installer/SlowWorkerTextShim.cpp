// Preloaded into Galverin, makes each window text set from a thread other
// than the main one (the install worker's) wait 100 ms first: what the
// wizard shows while the worker is still busy stays on screen long enough
// for the script to act on it.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "base/WinTypes.h"

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  using Fn = BOOL (*)(HWND, LPCSTR);
  // The platform's C++ name of the same function.
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "_Z14SetWindowTextAP6HWND__PKc"));
  if (syscall(SYS_gettid) != getpid()) usleep(100000);
  return real ? real(hWnd, lpString) : FALSE;
}

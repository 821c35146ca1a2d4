// Shows one OK/Cancel message box through the window system, as every
// program of the package does, and prints what the user sees of it: its
// width in pixels and its buttons' texts. The caption
// and the text are the arguments (UTF-8). Its caption's own width comes
// first: "caption|width|button|button".
#include <cstdio>

#include "base/CodePage.h"
#include "base/MessageBox.h"
#include "ui/TestHooks.h"
#include "ui/WinUser.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  InitWindowSystem();
  UiSetMessageBoxAnswerer([](const UiShownMessageBox& box) {
    std::printf("%d|%d", box.captionWidth, box.width);
    for (const std::string& t : box.buttonTexts) std::printf("|%s", t.c_str());
    std::printf("\n");
    return IDCANCEL;
  });
  return MessageBoxA(nullptr, Utf8ToCp932(argv[2]).c_str(), Utf8ToCp932(argv[1]).c_str(), MB_OKCANCEL) == IDCANCEL
             ? 0
             : 1;
}

/*
 * Finds the help file named by the control's type library and starts the viewer on it.
 * ControlHelpFile goes from the object to its type information, then to the library and the file
 * name, and completes a relative name with the module's folder. ShowControlHelp takes an empty
 * path as failure and passes on the reason already set.
 */
#include "HostHelp.h"

#include <sys/stat.h>

#include "HostText.h"
#include "base/CodePage.h"
#include "base/Module.h"
#include "base/Paths.h"
#include "ole/BstrHolder.h"
#include "ole/InterfacePtr.h"
#include "ole/TypeLib.h"
#include "ui/Shell.h"

std::string ControlHelpFile(IDispatch* pControl, std::string* pError) {
  CInterfacePtr<ITypeInfo> info;
  CInterfacePtr<ITypeLib> lib;
  UINT index = 0;
  CBstrHolder file;
  if (!pControl || FAILED(pControl->GetTypeInfo(0, 0, &info)) || FAILED(info->GetContainingTypeLib(&lib, &index)) ||
      FAILED(lib->GetDocumentation(-1, nullptr, nullptr, nullptr, &file)) || file.Length() == 0) {
    *pError = HostTr("HostHelp", "the control names no help file").toStdString();
    return std::string();
  }
  std::string name = static_cast<LPCSTR>(BstrToAnsi(file));
  std::string path = name;
  if (!IsWindowsPath(name.c_str()) && name[0] != '/' && name[0] != '\\') {
    // Beside the module whose code the object runs.
    char module[MAX_PATH * 2] = "";
    // A COM object begins with the pointer to its method table, and that address lies in the
    // module that implements it.
    HMODULE h = GetModuleHandleOfAddress(*reinterpret_cast<void**>(pControl));
    if (!h || !GetModuleFileName(h, module, sizeof module)) {
      *pError = HostTr("HostHelp", "the control's module is not known").toStdString();
      return std::string();
    }
    std::string folder = module;
    size_t slash = folder.find_last_of("\\/");
    // With the module C:\ctl\a.ocx and the name a.hlp this gives C:\ctl\a.hlp.
    path = (slash == std::string::npos ? std::string(".") : folder.substr(0, slash)) + "\\" + name;
  }
  struct stat st;
  // Only the check uses the native form; the path returned stays in Windows form for the viewer.
  if (stat(PathToNative(path.c_str()).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *pError = HostTr("HostHelp", "the help file %1 is missing").arg(QString::fromStdString(Cp932ToUtf8(path))).toStdString();
    return std::string();
  }
  return path;
}

bool ShowControlHelp(IDispatch* pControl, std::string* pError) {
  std::string path = ControlHelpFile(pControl, pError);
  if (path.empty()) return false;
  HINSTANCE r = ShellExecuteA(nullptr, "open", "Winhlp32", path.c_str(), nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success by a value above 32; lower ones are error codes, not handles.
  if (reinterpret_cast<intptr_t>(r) <= 32) {
    *pError = HostTr("HostHelp", "the help viewer (Winhlp32) cannot be started").toStdString();
    return false;
  }
  return true;
}

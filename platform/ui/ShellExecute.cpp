// Starting a program without a shell: posix_spawn with the parameters as one
// argument, so nothing in them is interpreted.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "base/CodePage.h"
#include "base/FileSystem.h"
#include "base/Module.h"
#include "base/Paths.h"
#include "base/WinError.h"
#include "ui/DialogHooks.h"
#include "ui/Shell.h"

extern char** environ;

namespace {

bool IsProgram(const std::string& native) {
  struct stat st;
  // Folders usually carry the execute bit too, so the regular-file test is what keeps them out.
  return !native.empty() && stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(native.c_str(), X_OK) == 0;
}

bool Exists(const std::string& native) {
  struct stat st;
  // Accepts anything by that name, so ShellExecuteA can tell a file that is no program
  // (SE_ERR_NOASSOC) from a missing one (SE_ERR_FNF).
  return !native.empty() && stat(native.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& native) {
  size_t slash = native.rfind('/');
  // "/tool" gives an empty string, which still works because Resolve puts a "/" between folder and
  // name.
  return slash == std::string::npos ? std::string(".") : native.substr(0, slash);
}

std::string Lower(std::string s) {
  // Changes ASCII letters byte by byte; the results are only compared, never used as file names.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The spellings a program name may have here: as given, without ".exe", with it.
std::vector<std::string> Spellings(const std::string& name) {
  std::vector<std::string> v{name};
  std::string l = Lower(name);
  // "Tool.EXE" also gives "Tool", and "tool" also gives "tool.exe"; a name with another dot, such
  // as "tool.1", stays alone.
  if (l.size() > 4 && l.compare(l.size() - 4, 4, ".exe") == 0) v.push_back(name.substr(0, name.size() - 4));
  else if (name.find('.') == std::string::npos) v.push_back(name + ".exe");
  return v;
}

std::string Resolve(const std::string& file) {
  bool hasFolder = file.find('\\') != std::string::npos || file.find('/') != std::string::npos || IsWindowsPath(file.c_str());
  if (hasFolder) {
    std::string native = PathToNative(file.c_str());
    for (const std::string& s : Spellings(native))
      if (Exists(s)) return s;
    return std::string();
  }
  std::vector<std::string> folders;
  char self[MAX_PATH];
  // The calling program's folder goes in first and so wins over the system folder.
  if (GetModuleFileName(nullptr, self, sizeof self)) folders.push_back(FolderOf(PathToNative(self)));
  char sys[MAX_PATH];
  if (GetSystemDirectory(sys, sizeof sys)) folders.push_back(PathToNative(sys));
  std::vector<std::string> names = Spellings(Cp932ToUtf8(file));
  std::string l = Lower(file);
  if (l == "winhlp32" || l == "winhlp32.exe") {
    // The platform's help viewer, under its own spelling, among the
    // package's programs.
    names.push_back("Winhlp32");
    std::string programs = GetPackageProgramFolder();
    if (!programs.empty()) folders.push_back(programs);
  }
  // Folders are the outer loop: "tool.exe" in the first folder is taken before "tool" in the
  // second.
  for (const std::string& f : folders)
    for (const std::string& s : names)
      if (Exists(f + "/" + s)) return f + "/" + s;
  return std::string();
}

HINSTANCE Fail(int code, DWORD error) {
  SetLastError(error);
  return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(code));
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT) {
  if (!file || !*file) return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  // A null or empty verb counts as "open", in any letter case.
  if (verb && *verb && Lower(verb) != "open") return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  std::string program = Resolve(file);
  if (program.empty()) return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  if (!IsProgram(program)) return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);

  std::vector<std::string> args{program};
  if (params && *params) args.push_back(Cp932ToUtf8(params));
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string cwd;
  if (dir && *dir) {
    cwd = PathToNative(dir);
    // The change of folder takes place in the started program only; the caller's current folder
    // stays.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  }
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // posix_spawn returns the error number itself, so rc is tested and not errno.
    if (rc == ENOMEM) return Fail(SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY);
    if (rc == EACCES) return Fail(SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED);
    return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  }
  // The started program runs on its own; its end is collected so that it
  // leaves nothing behind in the process table.
  std::thread([pid] {
    int status = 0;
    // A wait interrupted by a signal is repeated. The thread is detached, so the caller does not
    // wait for the program to end.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  // No real handle, just a value above 32, which callers read as success.
  return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
}

// Uses the same lookup as ShellExecuteA but does not test that the file can be run; empty when
// nothing is found.
std::string UiShellProgramPath(LPCSTR lpFile) { return lpFile ? Resolve(lpFile) : std::string(); }

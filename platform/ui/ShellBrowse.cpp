// The folder browser: a folder dialog of Qt's own (never the desktop's, which
// would bring a shell of its own), modal to its owner. Its result is an item
// list that holds the chosen folder's Windows-form path.
#include <QDir>
#include <QFileDialog>
#include <cstdlib>
#include <cstring>

#include "base/CodePage.h"
#include "base/Paths.h"
#include "ui/DialogHooks.h"
#include "ui/Internal_p.h"
#include "ui/Shell.h"

namespace {

// Our item list: cb covers the path that follows, then a zero-length item ends it.
PIDLIST_ABSOLUTE MakeIdList(const std::string& windowsPath) {
  size_t n = windowsPath.size() + 1;
  size_t cb = sizeof(USHORT) + n;
  auto* p = static_cast<unsigned char*>(std::calloc(1, cb + sizeof(USHORT)));
  if (!p) return nullptr;
  USHORT c = static_cast<USHORT>(cb);
  std::memcpy(p, &c, sizeof c);
  std::memcpy(p + sizeof(USHORT), windowsPath.c_str(), n);
  return reinterpret_cast<PIDLIST_ABSOLUTE>(p);
}

UiFolderAnswerer& Answerer() {
  static UiFolderAnswerer s;
  return s;
}

std::string LastName(const std::string& windowsPath) {
  size_t b = windowsPath.find_last_of('\\');
  std::string n = b == std::string::npos ? windowsPath : windowsPath.substr(b + 1);
  return n.empty() ? windowsPath : n;
}

}  // namespace

void UiSetFolderAnswerer(UiFolderAnswerer answerer) { Answerer() = std::move(answerer); }

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA bi) {
  if (!bi) return nullptr;
  std::string title = bi->lpszTitle ? bi->lpszTitle : "";
  std::string chosen;
  if (Answerer()) {
    UiFolderAnswerer a = Answerer();
    if (!a(bi->hwndOwner, title, &chosen)) return nullptr;
  } else {
    if (!ui::StartOnThisThread()) return nullptr;
    QString start = QString::fromStdString(GetDriveFolder('C'));
    QFileDialog dlg(ui::TopLevelWidget(bi->hwndOwner), QString::fromStdU16String(Cp932ToUtf16(title)), start);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dlg.setWindowModality(bi->hwndOwner ? Qt::WindowModal : Qt::ApplicationModal);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return nullptr;
    chosen = dlg.selectedFiles().front().toStdString();
  }
  // A native folder is named the way the platform names paths: in Windows form.
  std::string windows = IsWindowsPath(chosen.c_str()) ? chosen : PathToWindows(chosen);
  if (bi->pszDisplayName) std::snprintf(bi->pszDisplayName, MAX_PATH, "%s", LastName(windows).c_str());
  return MakeIdList(windows);
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath) {
  if (!pidl || !pszPath) return FALSE;
  USHORT cb;
  std::memcpy(&cb, pidl, sizeof cb);
  if (cb <= sizeof(USHORT)) {
    pszPath[0] = 0;
    return FALSE;
  }
  const char* path = reinterpret_cast<const char*>(pidl) + sizeof(USHORT);
  size_t n = strnlen(path, cb - sizeof(USHORT));
  if (n >= MAX_PATH) {
    pszPath[0] = 0;
    return FALSE;
  }
  std::memcpy(pszPath, path, n);
  pszPath[n] = 0;
  return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE pidl) { std::free(pidl); }

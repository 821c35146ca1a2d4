// The folder browser: a dialog of the window system made from a template, so
// that it runs in the modal loop every dialog runs in (a script drives it
// with its dialog commands) and speaks the user's language. The folder field
// (kFolderField) holds the folder in Windows form; the list below it
// (kFolderList) leads to the folder above and to the ones inside, and
// picking one puts it in the field. The result is an item list that holds
// the chosen folder's Windows-form path.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "ui/DialogHooks.h"
#include "ui/DialogTemplate.h"
#include "ui/Language.h"
#include "ui/Shell.h"

namespace {

// Our item list: cb covers the path that follows, then a zero-length item ends it.
PIDLIST_ABSOLUTE MakeIdList(const std::string& windowsPath) {
  // The size counts the final zero byte, because SHGetPathFromIDListA reads the path back as a C
  // string. For "C:\a", n is 5, cb is 7 and 9 bytes are allocated; calloc has already zeroed the
  // last two, which form the closing item.
  size_t n = windowsPath.size() + 1;
  size_t cb = sizeof(USHORT) + n;
  auto* p = static_cast<unsigned char*>(std::calloc(1, cb + sizeof(USHORT)));
  if (!p) return nullptr;
  USHORT c = static_cast<USHORT>(cb);
  std::memcpy(p, &c, sizeof c);
  std::memcpy(p + sizeof(USHORT), windowsPath.c_str(), n);
  return reinterpret_cast<PIDLIST_ABSOLUTE>(p);
}

// One answerer serves the whole process; while it is set, SHBrowseForFolderA asks it and opens no
// dialog.
UiFolderAnswerer& Answerer() {
  static UiFolderAnswerer s;
  return s;
}

std::string LastName(const std::string& windowsPath) {
  // The separator is found by code page 932 rules, since the second byte of a double-byte
  // character can equal a backslash. "C:\a\b" gives "b"; "C:\" leaves nothing after its separator,
  // so the whole path is returned.
  size_t b = FindCp932PathMarks(windowsPath).lastSep;
  std::string n = b == std::string::npos ? windowsPath : windowsPath.substr(b + 1);
  return n.empty() ? windowsPath : n;
}

// The dialog's texts, code page 932.
struct Texts {
  // The two tables below fill these by position, so a new text must go at the same place in both.
  // notFolder is a format that takes the path as its one %s.
  const char *caption, *field, *list, *ok, *cancel, *empty, *bad, *notFolder;
};
const Texts kJapanese = {"フォルダーの参照", "フォルダー(&F):", "移動(&M):", "OK", "キャンセル",
                         "フォルダー名を入力してください。", "フォルダー名が正しくありません。",
                         "「%s」はフォルダーではありません。"};
const Texts kEnglish = {"Browse for Folder", "&Folder:", "&Go to:", "OK", "Cancel", "Type the name of a folder.",
                        "That is not a valid folder name.", "\"%s\" is not a folder."};
const Texts& TextsNow() { return UiSpeaksJapanese() ? kJapanese : kEnglish; }

const UINT WM_REFILL = WM_APP + 1;
// Reading stops at this count, before the sort, so a larger folder lists the first 256 found
// rather than the first 256 by name.
const size_t kMaxListed = 256;

struct Browse {
  // Lives on the stack of SHBrowseForFolderA for as long as the modal dialog runs; the dialog
  // reaches it through DWLP_USER.
  LPBROWSEINFOA bi;
  const Texts* texts;
  std::string chosen;
  bool refillPosted = false;
};

std::string FieldText(HWND hDlg) {
  HWND h = GetDlgItem(hDlg, kFolderField);
  // The extra byte holds the zero that GetWindowTextA writes; resizing to the returned count drops
  // it again.
  int n = GetWindowTextLengthA(h);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  s.resize(static_cast<size_t>(GetWindowTextA(h, s.data(), n + 1)));
  return s;
}

// A folder as typed, without the blanks after it, in Windows form (empty
// when it names no folder).
std::string WindowsFormOf(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return TypedFolderToWindows(text);
}

bool IsFolder(const std::string& windowsPath) {
  DWORD a = GetFileAttributesA(windowsPath.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:\a\b" -> "C:\a", "C:\a" -> "C:\", "C:\" -> "".
std::string ParentOf(std::string path) {
  size_t lastSep = FindCp932PathMarks(path).lastSep;
  // The npos test comes first because size() - 1 wraps to npos for an empty path. A closing
  // separator is dropped before the search is repeated: "C:\a\" becomes "C:\a" and then gives
  // "C:\".
  if (lastSep != std::string::npos && lastSep == path.size() - 1) {
    if (lastSep <= 2) return std::string();
    path.pop_back();
    lastSep = FindCp932PathMarks(path).lastSep;
  }
  if (lastSep == std::string::npos) return std::string();
  // A separator at index 2 belongs to the drive's root and is kept, hence three characters; a
  // later one is cut off.
  return path.substr(0, lastSep <= 2 ? 3 : lastSep);
}

std::string Join(const std::string& folder, const std::string& name) {
  // The folder must not be empty, as back() needs a character. A root already ends in its
  // separator, so "C:\" and "a" give "C:\a".
  return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// The list: the folder above the field's one and the folders in it; for a
// folder that does not exist yet, those of the nearest one that does.
void Refill(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kFolderList);
  // Emptied first, so a field that names no folder leaves an empty list.
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  std::string folder = WindowsFormOf(FieldText(hDlg));
  while (!folder.empty() && !IsFolder(folder)) folder = ParentOf(folder);
  if (folder.empty()) return;
  // A bare "C:" becomes the root "C:\", for which ParentOf gives nothing, so no entry for a folder
  // above is added.
  if (folder.size() == 2) folder += "\\";
  std::string above = ParentOf(folder);
  if (!above.empty()) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(above.c_str()));
  std::vector<std::string> inside;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(Join(folder, "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // Skips "." and ".." along with every other name that starts with a dot. Entries are full
      // paths, so a picked one can go into the field unchanged.
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.cFileName[0] != '.')
        inside.push_back(Join(folder, fd.cFileName));
    } while (inside.size() < kMaxListed && FindNextFileA(h, &fd));
    FindClose(h);
  }
  std::sort(inside.begin(), inside.end());
  for (const std::string& f : inside) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

void PostRefill(HWND hDlg, Browse* b) {
  // Several changes in a row share one waiting message; Refill reads the field when that message
  // is handled, so it sees the latest text.
  if (b->refillPosted) return;
  b->refillPosted = true;
  PostMessageA(hDlg, WM_REFILL, 0, 0);
}

void SetField(HWND hDlg, const std::string& windowsPath) {
  SetDlgItemTextA(hDlg, kFolderField, windowsPath.c_str());
  SendDlgItemMessageA(hDlg, kFolderField, EM_SETSEL, 0, -1);
}

// OK: the field's folder, when it can be one (it need not exist yet).
bool Accept(HWND hDlg, Browse* b) {
  std::string text = FieldText(hDlg);
  const char* caption = b->texts->caption;
  // Tested apart from the conversion below, so that a blank field gets its own message instead of
  // the one for a bad name.
  if (text.find_first_not_of(" \t") == std::string::npos) {
    MessageBoxA(hDlg, b->texts->empty, caption, MB_ICONEXCLAMATION);
    return false;
  }
  std::string folder = WindowsFormOf(text);
  // A path of MAX_PATH bytes or more would not fit, with its final zero, the buffer
  // SHGetPathFromIDListA fills.
  if (folder.empty() || folder.size() >= MAX_PATH) {
    MessageBoxA(hDlg, b->texts->bad, caption, MB_ICONEXCLAMATION);
    return false;
  }
  if (folder.size() == 2) folder += "\\";
  // Only something that exists and is not a folder is refused; a name with nothing behind it
  // passes.
  if (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES && !IsFolder(folder)) {
    char msg[MAX_PATH + 64];
    std::snprintf(msg, sizeof msg, b->texts->notFolder, folder.c_str());
    MessageBoxA(hDlg, msg, caption, MB_ICONEXCLAMATION);
    return false;
  }
  b->chosen = folder;
  return true;
}

INT_PTR BrowseProc(HWND hDlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored the pointer, so WM_REFILL and WM_COMMAND test it before
  // use.
  auto* b = reinterpret_cast<Browse*>(GetWindowLongPtrA(hDlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      b = reinterpret_cast<Browse*>(lp);
      // Stored before the field is set, because a change notice from the field comes back through
      // this procedure and looks the pointer up.
      SetWindowLongPtrA(hDlg, DWLP_USER, lp);
      SetField(hDlg, "C:\\");
      Refill(hDlg);
      // Called last, when field and list are filled, so a selection the callback sends replaces
      // the starting "C:\".
      if (b->bi->lpfn) b->bi->lpfn(hDlg, BFFM_INITIALIZED, 0, b->bi->lParam);
      return TRUE;
    case BFFM_SETSELECTIONA: {
      std::string path;
      if (wp) {
        if (lp) path = reinterpret_cast<LPCSTR>(lp);
      } else if (lp) {
        char buf[MAX_PATH];
        if (SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lp), buf)) path = buf;
      }
      // A path that cannot be converted gives an empty string and leaves the field as it was.
      std::string folder = WindowsFormOf(path);
      if (!folder.empty()) SetField(hDlg, folder);
      return TRUE;
    }
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(hDlg, IDOK), lp != 0);
      return TRUE;
    case WM_REFILL:
      if (b) {
        // Cleared before the refill, so a change made during it can post another.
        b->refillPosted = false;
        Refill(hDlg);
      }
      return TRUE;
    case WM_COMMAND:
      if (!b) return FALSE;
      switch (LOWORD(wp)) {
        case kFolderField:
          if (HIWORD(wp) == EN_CHANGE) PostRefill(hDlg, b);
          return TRUE;
        case kFolderList:
          if (HIWORD(wp) == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessageA(hDlg, kFolderList, CB_GETCURSEL, 0, 0);
            // With nothing selected the index is negative; CB_ERR is negative too, so the block
            // below is skipped.
            LRESULT n = i < 0 ? CB_ERR : SendDlgItemMessageA(hDlg, kFolderList, CB_GETLBTEXTLEN, i, 0);
            if (n >= 0) {
              std::string item(static_cast<size_t>(n) + 1, '\0');
              SendDlgItemMessageA(hDlg, kFolderList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
              item.resize(static_cast<size_t>(n));
              // The list is not rebuilt here: the field's EN_CHANGE posts WM_REFILL, so the combo
              // box is not emptied inside its own notification.
              SetField(hDlg, item);
            }
          }
          return TRUE;
        case IDOK:
          // A refused folder keeps the dialog open for another try; b->chosen is set before the
          // dialog ends.
          if (Accept(hDlg, b)) EndDialog(hDlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, IDCANCEL);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

DlgItemDesc Item(const char* cls, WORD id, const std::string& text, DWORD style, short x, short y, short cx, short cy) {
  DlgItemDesc d;
  d.className = cls;
  d.id = id;
  d.text = text;
  d.style = WS_CHILD | WS_VISIBLE | style;
  d.x = x;
  d.y = y;
  d.cx = cx;
  d.cy = cy;
  return d;
}

std::string BrowseTemplate(const Texts& t, const std::string& title) {
  DlgDesc d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  d.cx = 234;
  d.cy = 107;
  d.caption = t.caption;
  d.hasFont = true;
  d.points = 9;
  d.face = "ＭＳ Ｐゴシック";
  d.items.push_back(Item("Static", 0xFFFF, title, SS_LEFT, 7, 7, 220, 16));
  // Each label stands directly before its control, since a static text's access key moves the
  // focus to the next control in the template.
  d.items.push_back(Item("Static", 0xFFFF, t.field, SS_LEFT, 7, 27, 220, 8));
  d.items.push_back(Item("Edit", kFolderField, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 37, 220, 13));
  d.items.push_back(Item("Static", 0xFFFF, t.list, SS_LEFT, 7, 55, 220, 8));
  // The height of 120 includes the dropped-down list, which is why it reaches past the dialog's
  // own 107.
  d.items.push_back(
      Item("ComboBox", kFolderList, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 7, 65, 220, 120));
  d.items.push_back(Item("Button", IDOK, t.ok, WS_TABSTOP | BS_DEFPUSHBUTTON, 123, 86, 50, 14));
  d.items.push_back(Item("Button", IDCANCEL, t.cancel, WS_TABSTOP | BS_PUSHBUTTON, 177, 86, 50, 14));
  return BuildDialogTemplate(d);
}

}  // namespace

void UiSetFolderAnswerer(UiFolderAnswerer answerer) { Answerer() = std::move(answerer); }

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA bi) {
  if (!bi) return nullptr;
  std::string title = bi->lpszTitle ? bi->lpszTitle : "";
  std::string chosen;
  if (Answerer()) {
    // Calls a copy, which stays valid even if the answerer replaces the stored one while it runs.
    UiFolderAnswerer a = Answerer();
    if (!a(bi->hwndOwner, title, &chosen)) return nullptr;
    // A native folder is named the way the platform names paths: in Windows form.
    if (!IsWindowsPath(chosen.c_str())) chosen = PathToWindows(chosen);
  } else {
    Browse b{bi, &TextsNow(), std::string()};
    std::string t = BrowseTemplate(*b.texts, title);
    INT_PTR r = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), bi->hwndOwner,
                                        &BrowseProc, reinterpret_cast<LPARAM>(&b));
    // Covers Cancel as well as a dialog that could not be created.
    if (r != IDOK) return nullptr;
    chosen = b.chosen;
  }
  if (bi->pszDisplayName) std::snprintf(bi->pszDisplayName, MAX_PATH, "%s", LastName(chosen).c_str());
  return MakeIdList(chosen);
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath) {
  if (!pidl || !pszPath) return FALSE;
  USHORT cb;
  // Copied bytewise, as MakeIdList wrote it, so the pointer needs no alignment.
  std::memcpy(&cb, pidl, sizeof cb);
  if (cb <= sizeof(USHORT)) {
    pszPath[0] = 0;
    return FALSE;
  }
  const char* path = reinterpret_cast<const char*>(pidl) + sizeof(USHORT);
  // The search stays within the item even if the path has no final zero. With cb 7 it looks at 5
  // bytes and finds "C:\a" to be 4 long.
  size_t n = strnlen(path, cb - sizeof(USHORT));
  if (n >= MAX_PATH) {
    pszPath[0] = 0;
    return FALSE;
  }
  std::memcpy(pszPath, path, n);
  pszPath[n] = 0;
  return TRUE;
}

// Matches the calloc in MakeIdList; null is allowed.
void ILFree(PIDLIST_ABSOLUTE pidl) { std::free(pidl); }

// The clipboard. Blocks are the foundation's movable memory blocks; what is
// set is also offered to the system clipboard: CF_TEXT as Unicode text, a
// registered format under a MIME type made from its name, so that another
// program of ours reads it back. A registered format's id is derived from its
// name (case-insensitive), so the same name gives the same id in every process.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cstring>

#include "base/CodePage.h"
#include "base/GlobalMem.h"
#include "base/WinError.h"
#include "ui/Internal.h"

#define ERROR_CLIPBOARD_NOT_OPEN 1418L

namespace {

std::mutex g_lock;
std::map<UINT, std::string> g_formatNames;  // registered id -> name as registered
HWND g_openBy = nullptr;
bool g_open = false;
HWND g_owner = nullptr;
// The clipboard's blocks stay with it until it is emptied, also at exit.
std::map<UINT, HGLOBAL>& g_placed = *new std::map<UINT, HGLOBAL>;   // what this process set
std::map<UINT, HGLOBAL>& g_fetched = *new std::map<UINT, HGLOBAL>;  // made from another program's data
const QMimeData* g_ourMime = nullptr;  // the data object we gave the system

std::string UpperName(const char* s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

UINT IdOfName(const std::string& upper) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : upper) h = (h ^ c) * 16777619u;
  return 0xC000 + (h % 0x3FFF);
}

QString MimeOf(UINT fmt) {
  auto it = g_formatNames.find(fmt);
  if (it == g_formatNames.end()) return QString();
  std::string m = "application/x-tolvar-";
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : it->second) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.') {
      m += static_cast<char>(c);
    } else {
      m += '%';
      m += hex[c >> 4];
      m += hex[c & 15];
    }
  }
  return QString::fromStdString(m);
}

std::string BlockBytes(HGLOBAL h) {
  size_t n = GlobalSize(h);
  auto* p = static_cast<const char*>(GlobalLock(h));
  std::string s = p ? std::string(p, n) : std::string();
  if (p) GlobalUnlock(h);
  return s;
}

HGLOBAL MakeBlock(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  if (!h) return nullptr;
  if (void* p = GlobalLock(h)) {
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
  }
  return h;
}

void FreeAll(std::map<UINT, HGLOBAL>& m) {
  for (auto& kv : m) GlobalFree(kv.second);
  m.clear();
}

bool HaveClipboard() { return QCoreApplication::instance() && ui::IsUiThread(); }

// Offers everything placed so far to the system clipboard.
void Publish() {
  if (!HaveClipboard()) return;
  auto* mime = new QMimeData;
  for (auto& kv : g_placed) {
    std::string b = BlockBytes(kv.second);
    if (kv.first == CF_TEXT || kv.first == CF_OEMTEXT) {
      mime->setText(QString::fromStdU16String(Cp932ToUtf16(std::string(b.c_str()))));
    } else if (kv.first == CF_UNICODETEXT) {
      std::u16string u;
      for (size_t i = 0; i + 1 < b.size(); i += 2) {
        char16_t c = static_cast<char16_t>(static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8));
        if (!c) break;
        u += c;
      }
      mime->setText(QString::fromStdU16String(u));
    } else {
      QString type = MimeOf(kv.first);
      if (!type.isEmpty()) mime->setData(type, QByteArray(b.data(), static_cast<qsizetype>(b.size())));
    }
  }
  g_ourMime = mime;
  QApplication::clipboard()->setMimeData(mime);
}

bool OursOnSystem() {
  return HaveClipboard() && g_ourMime && QApplication::clipboard()->mimeData() == g_ourMime;
}

const QMimeData* SystemData() { return HaveClipboard() ? QApplication::clipboard()->mimeData() : nullptr; }

}  // namespace

UINT RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  std::string upper = UpperName(name);
  UINT id = IdOfName(upper);
  // A clash of two names moves the later one on (stable for the same set of names).
  while (g_formatNames.count(id) && UpperName(g_formatNames[id].c_str()) != upper) id = 0xC000 + ((id - 0xC000 + 1) % 0x3FFF);
  if (!g_formatNames.count(id)) g_formatNames[id] = name;
  return id;
}

int GetClipboardFormatNameA(UINT fmt, LPSTR s, int n) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_formatNames.find(fmt);
  if (it == g_formatNames.end() || !s || n <= 0) return 0;
  int len = std::min<int>(static_cast<int>(it->second.size()), n - 1);
  std::memcpy(s, it->second.data(), static_cast<size_t>(len));
  s[len] = 0;
  return len;
}

BOOL OpenClipboard(HWND hWnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_open && g_openBy != hWnd) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  g_open = true;
  g_openBy = hWnd;
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  g_open = false;
  g_openBy = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  FreeAll(g_placed);
  FreeAll(g_fetched);
  g_owner = g_openBy;
  if (HaveClipboard()) {
    g_ourMime = nullptr;
    QApplication::clipboard()->clear();
  }
  return TRUE;
}

HANDLE SetClipboardData(UINT fmt, HANDLE hMem) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_open || !hMem) {
    SetLastError(g_open ? ERROR_INVALID_HANDLE : ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (!OursOnSystem()) FreeAll(g_placed);  // someone else's data was there: start afresh
  auto it = g_placed.find(fmt);
  if (it != g_placed.end() && it->second != hMem) GlobalFree(it->second);
  g_placed[fmt] = hMem;
  Publish();
  return hMem;
}

HANDLE GetClipboardData(UINT fmt) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (OursOnSystem() || !HaveClipboard()) {
    auto it = g_placed.find(fmt);
    return it == g_placed.end() ? nullptr : it->second;
  }
  auto f = g_fetched.find(fmt);
  if (f != g_fetched.end()) return f->second;
  const QMimeData* m = SystemData();
  if (!m) return nullptr;
  HGLOBAL h = nullptr;
  if (fmt == CF_TEXT || fmt == CF_OEMTEXT) {
    if (!m->hasText()) return nullptr;
    std::string b = Utf16ToCp932(m->text().toStdU16String());
    h = MakeBlock(std::string(b.c_str()) + std::string(1, '\0'));
  } else if (fmt == CF_UNICODETEXT) {
    if (!m->hasText()) return nullptr;
    std::u16string u = m->text().toStdU16String();
    std::string b;
    for (char16_t c : u) {
      b += static_cast<char>(c & 0xFF);
      b += static_cast<char>(c >> 8);
    }
    b.append(2, '\0');
    h = MakeBlock(b);
  } else {
    QString type = MimeOf(fmt);
    if (type.isEmpty() || !m->hasFormat(type)) return nullptr;
    QByteArray d = m->data(type);
    h = MakeBlock(std::string(d.constData(), static_cast<size_t>(d.size())));
  }
  if (h) g_fetched[fmt] = h;
  return h;
}

BOOL IsClipboardFormatAvailable(UINT fmt) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (OursOnSystem() || !HaveClipboard()) return g_placed.count(fmt) != 0;
  const QMimeData* m = SystemData();
  if (!m) return FALSE;
  if (fmt == CF_TEXT || fmt == CF_OEMTEXT || fmt == CF_UNICODETEXT) return m->hasText();
  QString type = MimeOf(fmt);
  return !type.isEmpty() && m->hasFormat(type);
}

HWND GetClipboardOwner() { return OursOnSystem() ? g_owner : nullptr; }
HWND GetOpenClipboardWindow() { return g_open ? g_openBy : nullptr; }

std::vector<std::string> UiClipboardMimeTypes() {
  std::vector<std::string> out;
  if (const QMimeData* m = SystemData())
    for (const QString& f : m->formats()) out.push_back(f.toStdString());
  return out;
}

void UiDropClipboardCache() {
  std::lock_guard<std::mutex> lock(g_lock);
  // The system clipboard keeps the data; this process forgets it placed it.
  g_ourMime = nullptr;
  FreeAll(g_fetched);
}

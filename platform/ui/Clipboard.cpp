// The clipboard, on the desktop's own (Qt's clipboard: X11's under xcb, one
// in the process under the offscreen platform). Blocks are the foundation's
// movable memory blocks. What a program sets between opening and closing is
// handed to the desktop when it closes: CF_TEXT as Unicode text converted
// from code page 932, a registered format as a MIME type of its own name, so
// that another program of ours that registers the name reads the same bytes.
// A registered format's id is derived from its name (case-insensitive), so
// the same name gives the same id in every process.
//
// The desktop asks the process that set the data for it, so the data lives
// as long as that process does (and answers its event loop). When it exits,
// X drops the selection with its window: nothing stays promised that nobody
// serves; a clipboard manager that copies what appears keeps its copy.
#include <poll.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/CodePage.h"
#include "base/GlobalMem.h"
#include "base/WinError.h"
#include "ui/Internal_p.h"

namespace {

std::mutex g_lock;
std::map<UINT, std::string> g_formatNames;  // registered id -> name as registered
HWND g_openBy = nullptr;
bool g_open = false;
HWND g_owner = nullptr;
// Emptied or set since the clipboard was opened: what this process placed is
// the clipboard's content until it closes and hands it over.
bool g_pending = false;
// The clipboard's blocks stay with it until it is emptied, also at exit.
std::map<UINT, HGLOBAL>& g_placed = *new std::map<UINT, HGLOBAL>;   // what this process set
std::map<UINT, HGLOBAL>& g_fetched = *new std::map<UINT, HGLOBAL>;  // made from another program's data
const QMimeData* g_ourMime = nullptr;  // the data object we gave the desktop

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

// The MIME type of a registered format: its name, byte for byte (an X atom
// of that name under X11).
QString MimeOf(UINT fmt) {
  auto it = g_formatNames.find(fmt);
  return it == g_formatNames.end() ? QString() : QString::fromLatin1(it->second.data(), static_cast<qsizetype>(it->second.size()));
}

// The type under which m offers a registered format: names compare as the
// registration does, whatever case the other program registered it in.
QString OfferedMimeOf(const QMimeData* m, UINT fmt) {
  QString want = MimeOf(fmt);
  if (want.isEmpty() || !m) return QString();
  for (const QString& f : m->formats())
    if (f.compare(want, Qt::CaseInsensitive) == 0) return f;
  return QString();
}

bool IsTextFormat(UINT fmt) { return fmt == CF_TEXT || fmt == CF_OEMTEXT || fmt == CF_UNICODETEXT; }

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

// Text as the desktop holds it, from a text block: as far as its first zero.
QString TextOfBlock(UINT fmt, const std::string& b) {
  if (fmt != CF_UNICODETEXT) return QString::fromStdU16String(Cp932ToUtf16(std::string(b.c_str())));
  std::u16string u;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    char16_t c = static_cast<char16_t>(static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8));
    if (!c) break;
    u += c;
  }
  return QString::fromStdU16String(u);
}

// A text block from the desktop's text, terminated as the format wants.
HGLOBAL BlockOfText(UINT fmt, const QString& text) {
  std::u16string u = text.toStdU16String();
  if (fmt != CF_UNICODETEXT) {
    std::string b = Utf16ToCp932(u);
    return MakeBlock(std::string(b.c_str()) + std::string(1, '\0'));
  }
  std::string b;
  for (char16_t c : u) {
    if (!c) break;
    b += static_cast<char>(c & 0xFF);
    b += static_cast<char>(c >> 8);
  }
  b.append(2, '\0');
  return MakeBlock(b);
}

// Hands everything placed to the desktop, at once (no rendering on demand).
void Publish() {
  if (!HaveClipboard() || g_placed.empty()) return;
  auto* mime = new QMimeData;
  for (auto& kv : g_placed) {
    std::string b = BlockBytes(kv.second);
    if (IsTextFormat(kv.first)) {
      mime->setText(TextOfBlock(kv.first, b));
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

// What this process placed is what the clipboard holds.
bool PlacedIsCurrent() { return g_pending || OursOnSystem() || !HaveClipboard(); }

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
  if (g_open) {
    if (g_openBy == hWnd) return TRUE;
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  g_open = true;
  g_openBy = hWnd;
  // Another program may have changed the desktop's clipboard since: what was
  // read from it last time is not its content now.
  FreeAll(g_fetched);
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  if (g_pending) Publish();
  g_pending = false;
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
  g_pending = true;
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
  if (!PlacedIsCurrent()) FreeAll(g_placed);  // someone else's data is there: start afresh
  auto it = g_placed.find(fmt);
  if (it != g_placed.end() && it->second != hMem) GlobalFree(it->second);
  g_placed[fmt] = hMem;
  g_pending = true;
  return hMem;
}

HANDLE GetClipboardData(UINT fmt) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (PlacedIsCurrent()) {
    auto it = g_placed.find(fmt);
    return it == g_placed.end() ? nullptr : it->second;
  }
  auto f = g_fetched.find(fmt);
  if (f != g_fetched.end()) return f->second;
  const QMimeData* m = SystemData();
  if (!m) return nullptr;
  HGLOBAL h = nullptr;
  if (IsTextFormat(fmt)) {
    if (!m->hasText()) return nullptr;
    h = BlockOfText(fmt, m->text());
  } else {
    QString type = OfferedMimeOf(m, fmt);
    if (type.isEmpty()) return nullptr;
    QByteArray d = m->data(type);
    h = MakeBlock(std::string(d.constData(), static_cast<size_t>(d.size())));
  }
  if (h) g_fetched[fmt] = h;
  return h;
}

BOOL IsClipboardFormatAvailable(UINT fmt) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (PlacedIsCurrent()) return g_placed.count(fmt) != 0;
  const QMimeData* m = SystemData();
  if (!m) return FALSE;
  if (IsTextFormat(fmt)) return m->hasText();
  return !OfferedMimeOf(m, fmt).isEmpty();
}

HWND GetClipboardOwner() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_pending || OursOnSystem() ? g_owner : nullptr;
}

HWND GetOpenClipboardWindow() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_open ? g_openBy : nullptr;
}

std::vector<std::string> UiClipboardMimeTypes() {
  std::vector<std::string> out;
  // X11's own selection targets are how the data is asked for, not data.
  static const char* const kProtocol[] = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"};
  if (const QMimeData* m = SystemData())
    for (const QString& f : m->formats())
      if (std::find(std::begin(kProtocol), std::end(kProtocol), f) == std::end(kProtocol)) out.push_back(f.toStdString());
  return out;
}

bool UiClipboardTextUtf8(std::string* pText) {
  const QMimeData* m = SystemData();
  if (!m || !m->hasText()) return false;
  *pText = m->text().toStdString();
  return true;
}

void UiSetClipboardAsOtherProgram(const std::vector<std::pair<UINT, std::string>>& formats, const std::string* pUtf8Text) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!HaveClipboard()) return;
  g_ourMime = nullptr;
  FreeAll(g_fetched);
  if (formats.empty() && !pUtf8Text) {
    QApplication::clipboard()->clear();
    return;
  }
  auto* mime = new QMimeData;
  for (const auto& [fmt, bytes] : formats) {
    QString type = MimeOf(fmt);
    if (!type.isEmpty()) mime->setData(type, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  if (pUtf8Text) mime->setText(QString::fromStdString(*pUtf8Text));
  QApplication::clipboard()->setMimeData(mime);
}

void UiDropClipboardCache() {
  std::lock_guard<std::mutex> lock(g_lock);
  // The system clipboard keeps the data; this process forgets it placed it.
  g_ourMime = nullptr;
  FreeAll(g_fetched);
}

void UiWaitForInput(int fd) {
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    int r = poll(&p, 1, 10);
    if (r > 0 || (r < 0 && errno != EINTR)) return;
    // Qt's own events only (the desktop asking for the clipboard's data);
    // the thread's messages wait for their program.
    if (r == 0 && HaveClipboard()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

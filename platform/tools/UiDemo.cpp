// A small program of the window system: a real window that draws Shift-JIS
// text on the cell grid of a fixed-pitch font, inverts a selection, shows a
// caret and opens a context menu. Run it under a display:
//   tolvaruidemo [--menu-ms N] [--quit-ms N]
// (the menu opens after N ms, 0 = only on a right click; the program ends
// after --quit-ms, 0 = when the window is closed).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/Ui.h"

namespace {

const UINT kMenuTimer = 1, kQuitTimer = 2;
const UINT kIdCopy = 57634, kIdUndo = 57643, kIdPaste = 57637, kIdSelectAll = 32780;

// The context menu as a template in memory, the format a MENU resource has.
std::u16string MenuTemplate() {
  std::u16string t;
  auto word = [&](WORD w) { t += static_cast<char16_t>(w); };
  auto text = [&](const char16_t* s) {
    t += s;
    t += u'\0';
  };
  word(0);
  word(0);
  word(MF_POPUP | MF_END);
  text(u"POPUP");
  word(0), word(kIdUndo), text(u"元に戻す(&U)\tCtrl+U");
  // An item with no flags, no id and an empty text is a separator.
  word(0), word(0), text(u"");
  word(0), word(kIdCopy), text(u"ｺﾋﾟｰ(&C)\tCtrl+C");
  word(0), word(kIdPaste), text(u"貼り付け(&V)\tCtrl+V");
  word(0), word(0), text(u"");
  word(MF_END), word(kIdSelectAll), text(u"全てを選択(&A)\tCtrl+A");
  return t;
}

class CDemoWnd : public CWnd {
 public:
  // 0 means no timer. OnCreate reads both, so they must be set before CreateEx.
  int m_menuMs = 0, m_quitMs = 0;
  CFont m_font;
  // Height and width of a cell in pixels; all text positions are multiples of them.
  int h = 15, w = 8;

  int OnCreate(LPCREATESTRUCT cs) override {
    if (CWnd::OnCreate(cs) == -1) return -1;
    LOGFONT lf{};
    // A negative height asks for the height of the characters, without the internal leading.
    lf.lfHeight = -h;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
    m_font.CreateFontIndirect(&lf);
    SetScrollRange(SB_VERT, 0, 1048577);
    SetScrollPos(SB_VERT, 0);
    if (m_menuMs) SetTimer(kMenuTimer, static_cast<UINT>(m_menuMs));
    if (m_quitMs) SetTimer(kQuitTimer, static_cast<UINT>(m_quitMs));
    return 0;
  }

  // Draws one row in three parts: the address from column 0, byte k in hex from column 7 + 3k, and
  // the text from column 55. The text starts one pixel further right, at 441, to leave the
  // separator line at 440 free.
  void Row(CDC* dc, int row, const char* bytes, int n, COLORREF fore) {
    int y = row * h;
    char addr[8];
    std::snprintf(addr, sizeof addr, "%06X", row * 16);
    dc->SetTextColor(RGB(0, 0, 128));
    dc->TextOut(0, y, addr, 6);
    dc->SetTextColor(fore);
    for (int k = 0; k < 16; ++k) {
      char hex[4];
      // The cast keeps bytes from 0x80 up at two digits. Cells past the end are drawn as three
      // blanks of the same width.
      if (k < n)
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(bytes[k]));
      else
        std::strcpy(hex, "   ");
      dc->TextOut((7 + 3 * k) * w, y, hex, 3);
    }
    dc->TextOut((7 + 48) * w + 1, y, bytes, n);
  }

  // The order matters: the background comes first, then text and lines, and the inversion last
  // because it flips the pixels already drawn.
  void OnPaint() override {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(rc);
    dc.FillSolidRect(rc, RGB(255, 255, 240));
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkColor(RGB(255, 255, 240));
    const char* rows[] = {"日本語のテキスト", "Shift-JIS ｶﾀｶﾅ!", "ＡＢＣ全角と半角", "0123456789ABCDEF",
                          "表示\\~の確認です"};
    for (int r = 0; r < 5; ++r)
      Row(&dc, r, rows[r], static_cast<int>(std::strlen(rows[r])), r == 1 ? RGB(200, 0, 0) : RGB(0, 0, 0));
    POINT sep[2] = {{(7 + 48) * w, 0}, {(7 + 48) * w, rc.bottom}};
    dc.Polyline(sep, 2);
    POINT under[2] = {{0, 5 * h + 2}, {rc.right, 5 * h + 2}};
    dc.Polyline(under, 2);
    // A selection of bytes 3 to 9 of row 2 in both panes.
    dc.InvertRect(CRect((7 + 3 * 3) * w, 2 * h, (7 + 3 * 10) * w, 3 * h));
    dc.InvertRect(CRect((7 + 48 + 3) * w + 1, 2 * h, (7 + 48 + 10) * w + 1, 3 * h));
    // The font must not stay selected when the device context goes away.
    dc.SelectObject(old);
    SetCaretPos(CPoint((7 + 3 * 5) * w, 0));
  }

  void OnSetFocus(CWnd* pOld) override {
    CWnd::OnSetFocus(pOld);
    // The caret lives only while the window has the focus. A new caret is hidden until ShowCaret,
    // and OnKillFocus destroys it.
    CreateSolidCaret(2, h);
    SetCaretPos(CPoint((7 + 3 * 5) * w, 0));
    ShowCaret();
  }

  void OnKillFocus(CWnd* pNew) override {
    CWnd::OnKillFocus(pNew);
    DestroyCaret();
  }

  void ShowMenu(CPoint client) {
    std::u16string t = MenuTemplate();
    CMenu menu;
    if (!menu.LoadMenuIndirect(t.data())) return;
    // The popup belongs to menu and goes with it at DestroyMenu, so it is not destroyed
    // separately.
    CMenu* popup = menu.GetSubMenu(0);
    popup->EnableMenuItem(kIdUndo, MF_GRAYED);
    // TrackPopupMenu expects screen coordinates.
    ClientToScreen(&client);
    popup->TrackPopupMenu(0, client.x, client.y, this);
    menu.DestroyMenu();
  }

  void OnRButtonUp(UINT, CPoint p) override { ShowMenu(p); }

  void OnTimer(UINT_PTR id) override {
    // Makes each timer fire once. It comes first because ShowMenu waits in the menu's own loop,
    // where the timer could fire again.
    KillTimer(id);
    if (id == kMenuTimer) ShowMenu(CPoint(200, 40));
    if (id == kQuitTimer) {
      // Closes a menu that is still open, so that its loop ends as well.
      EndMenu();
      PostQuitMessage(0);
    }
  }

  BOOL OnCommand(WPARAM wp, LPARAM) override {
    std::printf("command %u\n", static_cast<unsigned>(LOWORD(wp)));
    return TRUE;
  }

  // Closing the window ends the message loop in main.
  void PostNcDestroy() override { PostQuitMessage(0); }
};

}  // namespace

int main(int argc, char** argv) {
  CDemoWnd wnd;
  // Options are read in pairs. An unknown one is skipped with its value, and a last argument
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--menu-ms")) wnd.m_menuMs = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--quit-ms")) wnd.m_quitMs = std::atoi(argv[i + 1]);
  }
  LPCSTR cls = AfxRegisterWndClass(CS_OWNDC, LoadCursor(nullptr, IDC_IBEAM));
  if (!wnd.CreateEx(0, cls, "Tolvar window system", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 40, 40, 640, 200,
                    nullptr, nullptr)) {
    std::fprintf(stderr, "cannot create the window\n");
    return 1;
  }
  wnd.SetFocus();
  while (AfxPumpMessage()) {
  }
  return 0;
}

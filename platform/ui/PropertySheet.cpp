// Property sheets in wizard mode: the sheet is a dialog of its own with the
// Back, Next, Finish and Cancel buttons below the page area; the pages are
// child dialogs made from their templates when first shown.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Resource.h"
#include "ui/DialogInternal.h"
#include "ui/DialogTemplate.h"
#include "ui/PropSheet.h"

namespace {

// Turns an array of page descriptions into child-dialog templates, builds a frame dialog around
// them and runs it modally. One Sheet, living on PropertySheetA's stack and reached by SheetProc
// through DWLP_USER, holds the state. Its pages, templates, ids and wnds are parallel vectors
// indexed by page number; a null wnds entry means that page has no window yet. Button clicks lead
// to Next, Finish or Cancel, which ask the current page through Notify before anything changes,
// and Activate alone moves cur.
struct Sheet {
  std::vector<PROPSHEETPAGEA> pages;
  std::vector<std::string> templates;  // the pages' templates as child dialogs
  std::vector<WORD> ids;               // the pages' template ids (0 for a named or in-memory one)
  std::vector<HWND> wnds;
  std::string caption;
  HINSTANCE hInst = nullptr;
  int cur = -1;
  UINT start = 0;
  HWND hWnd = nullptr;
};

// Style bits taken off a page's template before it becomes a child. WS_VISIBLE is among them, so a
// new page stays hidden until Activate shows it.
const DWORD kFrameBits = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_BORDER | WS_DLGFRAME |
                         WS_THICKFRAME | WS_VISIBLE | WS_DISABLED | DS_CENTER | DS_ABSALIGN;

// The result slot is zeroed first, so a page that sets no answer counts as 0, "go on", rather than
// repeating its last one. IsWindow is asked afterwards because the handler may have destroyed the
// page. A page not yet created also yields 0.
LRESULT Notify(Sheet* s, int i, UINT code) {
  HWND p = s->wnds[static_cast<size_t>(i)];
  if (!p) return 0;
  SetWindowLongPtrA(p, DWLP_MSGRESULT, 0);
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s->hWnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  SendMessageA(p, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  return IsWindow(p) ? GetWindowLongPtrA(p, DWLP_MSGRESULT) : 0;
}

// Pages with id 0 are skipped, as they have no numeric template id to be found by. Next takes the
// -1 of an unknown id as "stay", while Activate takes it as acceptance.
int IndexOfId(Sheet* s, LRESULT id) {
  for (size_t i = 0; i < s->ids.size(); ++i)
    if (s->ids[i] && s->ids[i] == id) return static_cast<int>(i);
  return -1;
}

// The first title found wins: the page's own one under PSP_USETITLE (text or string resource),
// then the caption in its template, then the sheet's caption.
std::string TitleOf(Sheet* s, int i) {
  const PROPSHEETPAGEA& p = s->pages[static_cast<size_t>(i)];
  if ((p.dwFlags & PSP_USETITLE) && p.pszTitle) {
    if (!IS_INTRESOURCE(p.pszTitle)) return p.pszTitle;
    char buf[256];
    LoadString(p.hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(p.pszTitle)), buf, sizeof buf);
    return buf;
  }
  DlgDesc d;
  const std::string& t = s->templates[static_cast<size_t>(i)];
  if (ParseDialogTemplate(t.data(), t.size(), &d) && !d.caption.empty()) return d.caption;
  return s->caption;
}

// Does nothing for a page that already has a window, so callers may ask each time. The dialog is
// handed a pointer into s->pages, so that vector must not grow once the sheet runs.
bool Create(Sheet* s, int i) {
  if (s->wnds[static_cast<size_t>(i)]) return true;
  const std::string& t = s->templates[static_cast<size_t>(i)];
  PROPSHEETPAGEA* page = &s->pages[static_cast<size_t>(i)];
  HWND p = ui::CreateDialogFromTemplate(page->hInstance, t.data(), t.size(), s->hWnd, page->pfnDlgProc,
                                        reinterpret_cast<LPARAM>(page), nullptr);
  s->wnds[static_cast<size_t>(i)] = p;
  // The page is made from a copy of its template: it keeps the resource id.
  if (ui::DialogState* st = p ? ui::StateOf(p) : nullptr) st->templateId = s->ids[static_cast<size_t>(i)];
  if (p) ui::MoveChildToFront(p);
  return p != nullptr;
}

void ShowButton(HWND sheet, int id, bool show, bool enable) {
  HWND b = GetDlgItem(sheet, id);
  if (!b) return;
  EnableWindow(b, enable);
  ShowWindow(b, show ? SW_SHOWNA : SW_HIDE);
}

// Activates page i or, when it refuses, the next one in direction dir.
bool Activate(Sheet* s, int i, int dir) {
  // Pages may send each other back and forth by template id, so the tries are limited to twice the
  // page count: with three pages, the sixth fruitless try ends the loop and the result is false.
  // Stepping past either end gives false too.
  for (int guard = 0; guard < static_cast<int>(s->pages.size()) * 2 && i >= 0 &&
                      i < static_cast<int>(s->pages.size());
       ++guard) {
    if (!Create(s, i)) return false;
    LRESULT r = Notify(s, i, PSN_SETACTIVE);
    if (r == -1) {
      i += dir;
      continue;
    }
    // An id that belongs to another page redirects there, and that page is asked in turn. An
    // unknown id, or the page's own, falls through and the page is shown.
    if (r != 0) {
      int j = IndexOfId(s, r);
      if (j >= 0 && j != i) {
        i = j;
        continue;
      }
    }
    int old = s->cur;
    s->cur = i;
    HWND page = s->wnds[static_cast<size_t>(i)];
    ShowWindow(page, SW_SHOWNA);
    // The new page is already visible when the old one is hidden. The old != i test keeps a page
    // that is activated again from being hidden.
    if (old >= 0 && old != i && s->wnds[static_cast<size_t>(old)]) ShowWindow(s->wnds[static_cast<size_t>(old)], SW_HIDE);
    SetWindowTextA(s->hWnd, TitleOf(s, i).c_str());
    // Focus goes to the page's first tab stop; without one it goes to the sheet's default button,
    // provided that is enabled and visible.
    HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    if (first && IsChild(page, first)) {
      ui::DlgSetFocus(first);
    } else {
      DWORD def = static_cast<DWORD>(SendMessageA(s->hWnd, DM_GETDEFID, 0, 0));
      HWND b = GetDlgItem(s->hWnd, LOWORD(def));
      if (b && IsWindowEnabled(b) && IsWindowVisible(b)) SetFocus(b);
    }
    return true;
  }
  return false;
}

void Next(Sheet* s, bool forward) {
  if (s->cur < 0) return;
  LRESULT r = Notify(s, s->cur, forward ? PSN_WIZNEXT : PSN_WIZBACK);
  if (r == -1) return;
  int target = r == 0 ? s->cur + (forward ? 1 : -1) : IndexOfId(s, r);
  // Checked before PSN_KILLACTIVE, so a page is not told it is being left when there is nowhere to
  // go. With three pages and cur 2, forward gives target 3 and nothing happens.
  if (target < 0 || target >= static_cast<int>(s->pages.size())) return;
  if (Notify(s, s->cur, PSN_KILLACTIVE)) return;
  int was = s->cur;
  // If no page took over, the old one is still current but has already heard PSN_KILLACTIVE, so it
  // is told that it is active again.
  if (!Activate(s, target, forward ? 1 : -1) && s->cur == was) Notify(s, was, PSN_SETACTIVE);
}

// Any nonzero answer to PSN_WIZFINISH keeps the sheet open, not just -1.
void Finish(Sheet* s) {
  if (s->cur >= 0 && Notify(s, s->cur, PSN_WIZFINISH)) return;
  EndDialog(s->hWnd, 1);
}

void Cancel(Sheet* s) {
  if (s->cur >= 0 && Notify(s, s->cur, PSN_QUERYCANCEL)) return;
  // Every page that has a window hears PSN_RESET, not only the current one, and the answers are
  // ignored.
  for (size_t i = 0; i < s->wnds.size(); ++i)
    if (s->wnds[i]) Notify(s, static_cast<int>(i), PSN_RESET);
  EndDialog(s->hWnd, 0);
}

// Next and Finish occupy the same spot, so exactly one is shown, and either finish flag selects
// Finish. For PSWIZB_BACK | PSWIZB_DISABLEDFINISH (9), Back is enabled, Next is hidden and Finish
// is visible but disabled. The default id and the button styles are switched together, so Enter
// and the drawn default agree.
void SetWizButtons(Sheet* s, DWORD flags) {
  HWND h = s->hWnd;
  ShowButton(h, IDC_PSBACK, true, (flags & PSWIZB_BACK) != 0);
  bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
  ShowButton(h, IDC_PSNEXT, !finish, !finish && (flags & PSWIZB_NEXT));
  ShowButton(h, IDC_PSFINISH, finish, (flags & PSWIZB_FINISH) != 0);
  SendMessageA(h, DM_SETDEFID, finish ? IDC_PSFINISH : IDC_PSNEXT, 0);
  SendDlgItemMessageA(h, IDC_PSNEXT, BM_SETSTYLE, finish ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
  SendDlgItemMessageA(h, IDC_PSFINISH, BM_SETSTYLE, finish ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

INT_PTR SheetProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = reinterpret_cast<Sheet*>(GetWindowLongPtrA(h, DWLP_USER));
  // A dialog procedure's return value only says that the message was handled; the sender's result
  // has to go through DWLP_MSGRESULT.
  auto answer = [h](LRESULT r) {
    SetWindowLongPtrA(h, DWLP_MSGRESULT, r);
    return TRUE;
  };
  switch (msg) {
    case WM_INITDIALOG:
      // DWLP_USER is not filled in before this message, so the state comes from lp here, and a
      // message arriving earlier finds s null.
      s = reinterpret_cast<Sheet*>(lp);
      s->hWnd = h;
      SetWindowLongPtrA(h, DWLP_USER, lp);
      ShowButton(h, IDC_PSFINISH, false, false);
      // A start index past the end is clamped to the last page: 9 with three pages gives 2. The
      // subtraction cannot wrap, as PropertySheetA rejects a count of 0.
      if (!Activate(s, static_cast<int>(std::min<size_t>(s->start, s->pages.size() - 1)), 1)) EndDialog(h, -1);
      // FALSE keeps the dialog manager from replacing the focus that Activate has just set.
      return FALSE;
    case WM_COMMAND:
      if (!s || HIWORD(wp) != BN_CLICKED) return FALSE;
      switch (LOWORD(wp)) {
        case IDC_PSBACK: Next(s, false); return TRUE;
        case IDC_PSNEXT: Next(s, true); return TRUE;
        case IDC_PSFINISH: Finish(s); return TRUE;
        case IDCANCEL: Cancel(s); return TRUE;
      }
      return FALSE;
    case PSM_SETWIZBUTTONS:
      if (s) SetWizButtons(s, static_cast<DWORD>(lp));
      return answer(0);
    case PSM_CANCELTOCLOSE: {
      // The changes can no longer be taken back: Cancel is of no more use.
      HWND c = GetDlgItem(h, IDCANCEL);
      SetWindowTextA(c, "閉じる");
      EnableWindow(c, FALSE);
      return answer(0);
    }
    case PSM_SETFINISHTEXTA:
      SetDlgItemTextA(h, IDC_PSFINISH, lp ? reinterpret_cast<LPCSTR>(lp) : "");
      ShowButton(h, IDC_PSBACK, false, false);
      ShowButton(h, IDC_PSNEXT, false, false);
      ShowButton(h, IDC_PSFINISH, true, true);
      SendMessageA(h, DM_SETDEFID, IDC_PSFINISH, 0);
      SendDlgItemMessageA(h, IDC_PSFINISH, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return answer(0);
    case PSM_PRESSBUTTON: {
      // Indexed by the PSBTN_ values; 4 names no button, so its 0 is skipped. The click is posted,
      // so it is handled after the sender's call returns, and a disabled button swallows it.
      static const int kIds[] = {IDC_PSBACK, IDC_PSNEXT, IDC_PSFINISH, IDOK, 0, IDCANCEL};
      if (wp < 6 && kIds[wp]) {
        HWND b = GetDlgItem(h, kIds[wp]);
        if (!b || IsWindowEnabled(b)) PostMessageA(h, WM_COMMAND, MAKEWPARAM(kIds[wp], BN_CLICKED), reinterpret_cast<LPARAM>(b));
      }
      return answer(0);
    }
    case PSM_SETCURSEL:
      if (s && static_cast<size_t>(wp) < s->pages.size()) return answer(Activate(s, static_cast<int>(wp), 1));
      return answer(FALSE);
    case PSM_GETCURRENTPAGEHWND:
      return answer(s && s->cur >= 0 ? reinterpret_cast<LRESULT>(s->wnds[static_cast<size_t>(s->cur)]) : 0);
    case PSM_ISDIALOGMESSAGE:
      return answer(IsDialogMessageA(h, reinterpret_cast<LPMSG>(lp)));
    case PSM_SETTITLEA:
      if (lp) SetWindowTextA(h, reinterpret_cast<LPCSTR>(lp));
      return answer(0);
  }
  return FALSE;
}

DlgItemDesc Button(WORD id, const char* text, DWORD type, short x, short y) {
  DlgItemDesc b;
  b.className = "Button";
  b.id = id;
  b.text = text;
  b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | type;
  b.x = x;
  b.y = y;
  b.cx = 50;
  b.cy = 14;
  return b;
}

}  // namespace

INT_PTR PropertySheetA(LPCPROPSHEETHEADERA psh) {
  if (!psh || !(psh->dwFlags & PSH_PROPSHEETPAGE) || !(psh->dwFlags & PSH_WIZARD) || psh->nPages == 0 || !psh->ppsp)
    return -1;
  Sheet s;
  s.hInst = psh->hInstance;
  s.caption = psh->pszCaption && !IS_INTRESOURCE(psh->pszCaption) ? psh->pszCaption : "";
  // nStartPage shares a union with pStartPage; under PSH_USEPSTARTPAGE it holds a pointer, so it
  // is not read as a number and the sheet starts at page 0.
  s.start = (psh->dwFlags & PSH_USEPSTARTPAGE) ? 0 : psh->nStartPage;
  const auto* at = reinterpret_cast<const unsigned char*>(psh->ppsp);
  short width = 0, height = 0;
  DlgDesc font;
  for (UINT i = 0; i < psh->nPages; ++i) {
    PROPSHEETPAGEA p{};
    // The caller's dwSize is the stride through the array, with 0 taken as the full structure. A
    // shorter entry leaves the remaining fields of p zero; of a longer one only the known part is
    // copied.
    DWORD size = reinterpret_cast<const PROPSHEETPAGEA*>(at)->dwSize;
    std::memcpy(&p, at, std::min<size_t>(size ? size : sizeof p, sizeof p));
    at += size ? size : sizeof p;
    size_t n = 0x10000;
    const void* t = (p.dwFlags & PSP_DLGINDIRECT) ? static_cast<const void*>(p.pResource)
                                                  : ui::FindDialogTemplate(p.hInstance, p.pszTemplate, &n);
    DlgDesc d;
    if (!t || !ParseDialogTemplate(t, n, &d)) return -1;
    // The first page's font becomes the font of the sheet itself.
    if (i == 0) font = d;
    width = std::max(width, d.cx);
    height = std::max(height, d.cy);
    d.style = (d.style & ~kFrameBits) | WS_CHILD | DS_CONTROL;
    d.exStyle |= WS_EX_CONTROLPARENT;
    d.x = d.y = 0;
    s.pages.push_back(p);
    s.templates.push_back(BuildDialogTemplate(d));
    s.ids.push_back(!(p.dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(p.pszTemplate)
                        ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(p.pszTemplate))
                        : 0);
    s.wnds.push_back(nullptr);
  }
  DlgDesc sheet;
  sheet.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  sheet.exStyle = WS_EX_CONTROLPARENT | (psh->hwndParent ? 0 : WS_EX_APPWINDOW);
  // The minimum is 235 units, room for the button row. At that width Cancel starts at 178, Next
  // and Finish at 121 and Back at 71, directly against Next.
  sheet.cx = std::max<short>(width, 4 * 57 + 7);
  // The 32 units below the pages hold the line at +4 and the 14-unit buttons at +11, which leaves
  // 7 at the bottom.
  sheet.cy = static_cast<short>(height + 32);
  sheet.caption = s.caption;
  sheet.hasFont = font.hasFont;
  sheet.points = font.points;
  sheet.face = font.face;
  short by = static_cast<short>(height + 11);
  short cancelX = static_cast<short>(sheet.cx - 7 - 50);
  short nextX = static_cast<short>(cancelX - 7 - 50);
  DlgItemDesc line;
  line.className = "Static";
  line.style = WS_CHILD | WS_VISIBLE | 0x10;  // SS_ETCHEDHORZ
  line.id = 0xFFFF;
  line.x = 0;
  line.y = static_cast<short>(height + 4);
  line.cx = sheet.cx;
  line.cy = 1;
  sheet.items.push_back(line);
  sheet.items.push_back(Button(IDC_PSBACK, "< 戻る(&B)", BS_PUSHBUTTON, static_cast<short>(nextX - 50), by));
  sheet.items.push_back(Button(IDC_PSNEXT, "次へ(&N) >", BS_DEFPUSHBUTTON, nextX, by));
  sheet.items.push_back(Button(IDC_PSFINISH, "完了", BS_PUSHBUTTON, nextX, by));
  sheet.items.push_back(Button(IDCANCEL, "キャンセル", BS_PUSHBUTTON, cancelX, by));
  std::string t = BuildDialogTemplate(sheet);

  HWND owner = ui::ModalOwner(psh->hwndParent);
  HWND h = ui::CreateDialogFromTemplate(psh->hInstance, t.data(), t.size(), owner, &SheetProc,
                                        reinterpret_cast<LPARAM>(&s), nullptr);
  if (!h) return -1;
  ui::CenterDialog(h, owner);
  INT_PTR r = ui::RunModalLoop(h, owner);
  // The windows must go before this function returns, since the sheet and its pages hold pointers
  // into the local s.
  DestroyWindow(h);
  return r;
}

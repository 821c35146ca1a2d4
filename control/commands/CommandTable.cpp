// The editor's command table and what reads it: the shortcut keys, the
// context menu, the routing of its commands and the manual's key table.
#include "commands/CommandTable.h"

#include <cstdio>

#include "ole/OleCommandTarget.h"
#include "res/TolvarRes.h"
#include "shell/TolvarCtrl.h"
#include "ui/Menu.h"
#include "view/HexEditWnd.h"

namespace {

bool Writable(CHexEditWnd& e) { return !e.m_pCtrl->m_bReadOnly; }
bool HasSelection(CHexEditWnd& e) { return e.View().HasSelection(); }
// Recorded history is not enough on its own: while the control is read-only, undo is refused too,
// since it would change the data.
bool CanUndoNow(CHexEditWnd& e) { return e.CanUndo() != 0 && Writable(e); }
bool CanRedoNow(CHexEditWnd& e) { return e.CanRedo() != 0 && Writable(e); }
bool CanCut(CHexEditWnd& e) { return HasSelection(e) && Writable(e); }
// Read-only first: the clipboard is not opened for nothing.
bool CanPasteNow(CHexEditWnd& e) { return Writable(e) && e.CanPaste(); }
bool HasSearchData(CHexEditWnd& e) { return e.Search().HasData(); }
// Any negative TextEncode means there is no text pane.
bool HasTextPane(CHexEditWnd& e) { return e.m_pCtrl->m_nTextEncode >= 0; }

// The keys that move, and Delete, go to the editor's own key handler
// whatever Ctrl and Shift do: taken here so that the container does not use
// them and Esc types nothing.
template <UINT vk>
void PassKey(CHexEditWnd& e, LPARAM l) {
  // The low word of a key message's lParam is the repeat count and the high word holds its flags,
  // which is how the key handler takes them.
  e.OnKeyDown(vk, LOWORD(l), HIWORD(l));
}

void FindAgain(CHexEditWnd& e, int nDir) {
  // The direction must be set before the search starts: F3 passes 0 for down, Shift+F3 passes 1
  // for up.
  e.Search().SetDirection(nDir);
  e.FindNext(TRUE, TRUE);
}

// With an empty mask the modifier test compares 0 with 0, so the key matches under every
// combination; Ctrl+F5 runs the same row as F5.
constexpr CommandKey Any(UINT vk) { return {vk, 0, 0}; }
// Only Ctrl is in the mask, so Shift is ignored: Ctrl+Shift+U matches the Ctrl+U row, while U
// alone does not and can still be typed.
constexpr CommandKey Ctrl(UINT vk) { return {vk, kKeyCtrl, kKeyCtrl}; }

// Menu items in menu order; the keys of the key handler come first, as the
// manual lists them.
const EditorCommand kCommands[] = {
    {0, Any(VK_ESCAPE), nullptr, 0, "選択を解除します（何も入力されません）", nullptr, PassKey<VK_ESCAPE>},
    {0, Any(VK_PRIOR), nullptr, 0, "1 画面分上へ移動します", nullptr, PassKey<VK_PRIOR>},
    {0, Any(VK_NEXT), nullptr, 0, "1 画面分下へ移動します", nullptr, PassKey<VK_NEXT>},
    {0, Any(VK_LEFT), nullptr, 0, "1 バイト左へ移動します", nullptr, PassKey<VK_LEFT>},
    {0, Any(VK_UP), nullptr, 0, "1 行上へ移動します", nullptr, PassKey<VK_UP>},
    {0, Any(VK_RIGHT), nullptr, 0, "1 バイト右へ移動します", nullptr, PassKey<VK_RIGHT>},
    {0, Any(VK_DOWN), nullptr, 0, "1 行下へ移動します", nullptr, PassKey<VK_DOWN>},
    {0, Any(VK_DELETE), nullptr, 0, "選択範囲、またはカーソル位置の 1 文字を削除します", nullptr,
     PassKey<VK_DELETE>},
    {ID_EDIT_UNDO, Ctrl('U'), "元に戻す(&U)", 1, "元に戻します", CanUndoNow,
     [](CHexEditWnd& e, LPARAM) { e.Undo(); }, OLECMDID_UNDO},
    {ID_EDIT_REDO, Ctrl('R'), "やり直し(&R)", 1, "やり直します", CanRedoNow,
     [](CHexEditWnd& e, LPARAM) { e.Redo(); }, OLECMDID_REDO},
    {ID_EDIT_CUT, Ctrl('X'), "切り取り(&X)", 2, "選択範囲を切り取ります", CanCut,
     [](CHexEditWnd& e, LPARAM) { e.Cut(); }, OLECMDID_CUT},
    {ID_EDIT_COPY, Ctrl('C'), "ｺﾋﾟｰ(&C)", 2, "選択範囲をコピーします", HasSelection,
     [](CHexEditWnd& e, LPARAM) { e.Copy(); }, OLECMDID_COPY},
    {ID_DUMP_COPY, Ctrl('D'), "ﾀﾞﾝﾌﾟｺﾋﾟｰ(&D)", 2, "選択範囲を 16 進数の文字列としてコピーします", HasSelection,
     [](CHexEditWnd& e, LPARAM) { e.DumpCopy(); }},
    {ID_EDIT_PASTE, Ctrl('V'), "貼り付け(&V)", 2, "貼り付けます", CanPasteNow,
     [](CHexEditWnd& e, LPARAM) { e.Paste(); }, OLECMDID_PASTE},
    {ID_EDIT_FIND, Ctrl('F'), "検索(&F)", 3, "検索ダイアログを開きます", nullptr,
     [](CHexEditWnd& e, LPARAM) { e.RunFindDialog(); }, OLECMDID_FIND},
    {ID_FIND_NEXT, {VK_F3, 0, kKeyShift}, "次へ検索（↓）(&N)", 3, "前回の検索を下へ繰り返します", HasSearchData,
     [](CHexEditWnd& e, LPARAM) { FindAgain(e, 0); }},
    {ID_FIND_PREV, {VK_F3, kKeyShift, kKeyShift}, "前へ検索（↑）(&B)", 3, "前回の検索を上へ繰り返します",
     HasSearchData, [](CHexEditWnd& e, LPARAM) { FindAgain(e, 1); }},
    {ID_GO_TOP, Ctrl('T'), "先頭へ(&T)", 4, "先頭へ移動します", nullptr,
     [](CHexEditWnd& e, LPARAM) { e.GoToOffset(0); }},
    {ID_GO_END, Ctrl('B'), "最後へ(&E)", 4, "最後へ移動します", nullptr,
     [](CHexEditWnd& e, LPARAM) { e.GoToOffset(-1); }},
    {ID_GO_ADDRESS, Ctrl('J'), "アドレスへ(&J)", 4, "アドレス指定ジャンプダイアログを開きます", nullptr,
     [](CHexEditWnd& e, LPARAM) { e.RunJumpDialog(); }},
    {ID_EDIT_REPLACE, Any(VK_F5), "置換(&L)", 5, "置換ダイアログを開きます（読み取り専用では無効）", Writable,
     [](CHexEditWnd& e, LPARAM) { e.RunReplaceDialog(); }},
    {ID_SELECT_ALL, Ctrl('A'), "全てを選択(&A)", 6, "全てを選択します", nullptr,
     [](CHexEditWnd& e, LPARAM) { e.SelectRange(0, e.DataLength()); }, OLECMDID_SELECTALL},
    {ID_SELECT_ADDRESS, Ctrl('L'), "ｱﾄﾞﾚｽ指定選択(&Z)", 6, "アドレス指定選択ダイアログを開きます", nullptr,
     [](CHexEditWnd& e, LPARAM) { e.RunSelectDialog(); }},
    {ID_SWITCH_PANE, Ctrl(VK_TAB), "入力切り替え(&M)", 7, "16 進ペインとテキストペインを切り替えます", HasTextPane,
     [](CHexEditWnd& e, LPARAM) { e.SwitchPane(); }},
};

std::string KeyName(UINT vk) {
  switch (vk) {
    case VK_ESCAPE: return "Esc";
    case VK_PRIOR: return "Page Up";
    case VK_NEXT: return "Page Down";
    case VK_LEFT: return "←";
    case VK_UP: return "↑";
    case VK_RIGHT: return "→";
    case VK_DOWN: return "↓";
    case VK_DELETE: return "Delete";
    case VK_TAB: return "TAB";
    default: break;
  }
  // The longest result is "0x" with eight hexadecimal digits and the final zero, 11 bytes, so 16
  // hold any 32-bit key code.
  char name[16];
  // The 24 function keys have consecutive codes from VK_F1, 0x70. VK_F5 is 0x74, so 0x74 - 0x70 +
  // 1 gives "F5".
  if (vk >= VK_F1 && vk < VK_F1 + 24)
    std::snprintf(name, sizeof name, "F%u", vk - VK_F1 + 1);
  else if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
    std::snprintf(name, sizeof name, "%c", static_cast<char>(vk));
  else
    std::snprintf(name, sizeof name, "0x%02X", vk);
  return name;
}

}  // namespace

CommandTable EditorCommands() { return kCommands; }

const EditorCommand* FindCommand(CommandTable table, UINT nId) {
  // The key-only rows all carry id 0; without this test a lookup of 0 would find the Esc row.
  if (nId == 0) return nullptr;
  for (const EditorCommand& c : table)
    if (c.nId == nId) return &c;
  return nullptr;
}

// A row without a predicate is enabled at all times.
bool IsEnabled(const EditorCommand& cmd, CHexEditWnd& e) { return !cmd.pfnEnabled || cmd.pfnEnabled(e); }

// The text comes from the required modifiers, not from the mask: plain F3 has Shift in its mask
// but not in its mods, and so reads "F3".
std::string KeyText(const CommandKey& key) {
  std::string s;
  if (key.mods & kKeyCtrl) s += "Ctrl+";
  if (key.mods & kKeyShift) s += "Shift+";
  return s + KeyName(key.vk);
}

std::string MenuItemText(const EditorCommand& cmd) {
  std::string s = cmd.pszMenu ? cmd.pszMenu : "";
  // In a Windows menu the tab starts the shortcut column, so the key text lines up apart from the
  // label.
  if (cmd.key.vk) s += "\t" + KeyText(cmd.key);
  return s;
}

// Runs the first row that matches the key and the modifiers held. TRUE means that the key belongs
// to the table, not that a command ran.
BOOL TranslateCommandKey(CommandTable table, CHexEditWnd& e, UINT vk, LPARAM lParam) {
  BYTE mods = 0;
  // The high bit of the key state tells that the key is down; the low bit is only its toggle
  // state.
  if (::GetKeyState(VK_CONTROL) & 0x8000) mods |= kKeyCtrl;
  if (::GetKeyState(VK_SHIFT) & 0x8000) mods |= kKeyShift;
  for (const EditorCommand& c : table) {
    // The mask picks which modifiers count. With Shift+F3 the plain F3 row compares Shift with 0
    // and is passed over, and the next row compares Shift with Shift and matches. Ctrl+F3 masks to
    // 0 and runs the plain row.
    if (c.key.vk == 0 || c.key.vk != vk || (mods & c.key.mask) != c.key.mods) continue;
    // A disabled command still takes its key: Ctrl+V in a read-only control does nothing, but is
    // reported as handled.
    if (IsEnabled(c, e)) c.pfnRun(e, lParam);
    return TRUE;
  }
  return FALSE;
}

// The caller owns the returned menu and must destroy it. The grey states are those of this moment,
// so a menu kept for later would show stale ones.
HMENU CreateCommandMenu(CommandTable table, CHexEditWnd& e) {
  HMENU hMenu = ::CreatePopupMenu();
  if (!hMenu) return nullptr;
  // The last row that was given an item, not the last row read, so key-only rows have no say in
  // the separators.
  const EditorCommand* pLast = nullptr;
  for (const EditorCommand& c : table) {
    if (!c.pszMenu) continue;
    // A separator goes in only where the group changes between two items, never first or last. The
    // rows of a group must therefore stand together in the table, or the group is split.
    if (pLast && pLast->nMenuGroup != c.nMenuGroup) ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    const UINT state = IsEnabled(c, e) ? MF_ENABLED : MF_GRAYED;
    ::AppendMenuA(hMenu, MF_STRING | state, c.nId, MenuItemText(c).c_str());
    pLast = &c;
  }
  return hMenu;
}

// Takes client coordinates, which are converted because the popup is placed in screen coordinates.
// The chosen id is not returned here; it reaches the editor's window as a WM_COMMAND message.
void TrackCommandMenu(CommandTable table, CHexEditWnd& e, int x, int y) {
  CPoint pt(x, y);
  e.ClientToScreen(&pt);
  HMENU hMenu = CreateCommandMenu(table, e);
  if (!hMenu) return;
  ::TrackPopupMenu(hMenu, 0, pt.x, pt.y, 0, e.m_hWnd, nullptr);
  // Made for this one showing; nothing is kept.
  ::DestroyMenu(hMenu);
}

BOOL RouteCommand(CommandTable table, CHexEditWnd& e, UINT nId) {
  // An id outside the table, or 0, gives FALSE and runs nothing.
  const EditorCommand* c = FindCommand(table, nId);
  if (!c) return FALSE;
  // No check of its own: the greyed item and the command's own guards keep
  // a command that cannot run harmless.
  c->pfnRun(e, 0);
  return TRUE;
}

std::string HelpKeyRows(CommandTable table) {
  std::string rows;
  for (const EditorCommand& c : table) {
    if (!c.key.vk) continue;
    // A row with a key but no help text still gets its line, marked as undescribed, so that the
    // gap shows in the manual's table.
    std::string text = c.pszHelp ? c.pszHelp : std::string("UNDESCRIBED: ") + (c.pszMenu ? c.pszMenu : KeyText(c.key));
    rows += "<tr><td>" + KeyText(c.key) + "</td><td>" + text + "</td></tr>\n";
  }
  return rows;
}

// The editor's commands in one table: for each, its command id, its key,
// its place and text in the context menu, the rule that says whether it can
// run now, what runs it, its line in the manual and the standard command a
// container knows it by. The key translation, the context menu with its
// greying, the command routing, the container's command map and the
// manual's key table are all read from here, so that they cannot disagree.
#pragma once
#include <span>
#include <string>

#include "base/WinTypes.h"
#include "ui/WinUser.h"

class CHexEditWnd;

// Modifier keys of a shortcut.
enum : BYTE { kKeyCtrl = 1, kKeyShift = 2 };

struct CommandKey {
  UINT vk = 0;     // 0: the command has no key
  BYTE mods = 0;   // the modifiers that must be down ...
  BYTE mask = 0;   // ... among those looked at; the others may be up or down
};

struct EditorCommand {
  UINT nId;             // WM_COMMAND id; 0 for a key the editor's key handler serves
  CommandKey key;
  const char* pszMenu;  // the menu's label, null when the command is not in the menu
  int nMenuGroup;       // menu items of different groups have a separator between them
  const char* pszHelp;  // what the manual says the key does
  // Whether the command can run now; null: always. The menu greys a command
  // that cannot and its key is swallowed without effect.
  bool (*pfnEnabled)(CHexEditWnd& e);
  // Runs it; lKeyData is the key message's lParam, 0 from the menu.
  void (*pfnRun)(CHexEditWnd& e, LPARAM lKeyData);
  // The standard OLE command (OLECMDID_) a container's Edit menu knows it
  // by; 0 for none.
  ULONG nOleCmd = 0;
};

using CommandTable = std::span<const EditorCommand>;

// The editor's own table.
CommandTable EditorCommands();

const EditorCommand* FindCommand(CommandTable table, UINT nId);
bool IsEnabled(const EditorCommand& cmd, CHexEditWnd& e);

// The key as the menu and the manual write it: "Ctrl+U", "Shift+F3", "Esc".
std::string KeyText(const CommandKey& key);
// A menu item's text: the label, a tab and the key.
std::string MenuItemText(const EditorCommand& cmd);

// The key-down vk with the modifiers as they are now: the command whose key
// it is runs when it can. TRUE when a command of the table owns the key,
// whether it ran or not.
BOOL TranslateCommandKey(CommandTable table, CHexEditWnd& e, UINT vk, LPARAM lParam);
// The table's menu items as a pop-up menu, greyed as the editor's state
// says. The caller destroys it.
HMENU CreateCommandMenu(CommandTable table, CHexEditWnd& e);
// The context menu at (x, y), client coordinates of the editor; the chosen
// command reaches the editor as WM_COMMAND.
void TrackCommandMenu(CommandTable table, CHexEditWnd& e, int x, int y);
// Runs the command nId when the table has it; FALSE when it has not.
BOOL RouteCommand(CommandTable table, CHexEditWnd& e, UINT nId);

// The manual's key table, one row "<tr><td>key</td><td>wording</td></tr>" a
// key, in the table's order, in code page 932. A key without wording is
// marked "UNDESCRIBED: ", which the payload's check refuses.
std::string HelpKeyRows(CommandTable table);

// The command table is the one place a command is described: a command added
// to a copy of the editor's table shows in the manual's key table, in the
// context menu made from the copy, greyed by its rule, and its key and its id
// run it; the editor's own table knows nothing of it.
#include <string>
#include <vector>

#include "HostedCtrl.h"
#include "commands/CommandTable.h"

namespace {

int g_nRuns = 0;
bool g_bEnabled = true;

const EditorCommand kAdded = {40001,
                              {'K', kKeyCtrl, kKeyCtrl},
                              "試験(&Q)",
                              99,
                              "試験します",
                              [](CHexEditWnd&) { return g_bEnabled; },
                              [](CHexEditWnd&, LPARAM) { ++g_nRuns; }};

class CommandTableTest : public HostedCtrl {
 protected:
  std::vector<EditorCommand> table;

  void SetUp() override {
    HostedCtrl::SetUp();
    table.assign(EditorCommands().begin(), EditorCommands().end());
    table.push_back(kAdded);
    g_nRuns = 0;
    g_bEnabled = true;
    ::SetFocus(EditHwnd());
    PumpMessages();
  }

  // A key down as the control's pre-translation gets it, offered to a table.
  BOOL Press(CommandTable t, UINT vk, UINT mods) {
    return PressOffered(vk, mods, [&](MSG& m) { return TranslateCommandKey(t, *Edit(), vk, m.lParam) != FALSE; });
  }

  std::vector<UiMenuItem> ShownMenu(CommandTable t) {
    CMenuRecorder menus;
    TrackCommandMenu(t, *Edit(), 10, 10);
    PumpMessages();
    return menus.Menus().empty() ? std::vector<UiMenuItem>{} : menus.Menus().back();
  }
};

TEST_F(CommandTableTest, AnAddedCommandShowsInTheManualTheMenuAndTheKeys) {
  const std::string row = "<tr><td>Ctrl+K</td><td>試験します</td></tr>\n";
  const std::string rows = HelpKeyRows(table);
  ASSERT_GE(rows.size(), row.size());
  EXPECT_EQ(rows.substr(rows.size() - row.size()), row);
  EXPECT_EQ(HelpKeyRows(EditorCommands()).find("Ctrl+K"), std::string::npos);

  // Behind a separator of its own, after the editor's items.
  const std::vector<UiMenuItem> own = ShownMenu(EditorCommands());
  std::vector<UiMenuItem> shown = ShownMenu(table);
  ASSERT_EQ(shown.size(), own.size() + 2);
  EXPECT_TRUE(shown[own.size()].separator);
  EXPECT_EQ(shown.back().id, 40001u);
  EXPECT_EQ(shown.back().text, "試験(&Q)\tCtrl+K");
  EXPECT_TRUE(shown.back().enabled);
  g_bEnabled = false;
  shown = ShownMenu(table);
  ASSERT_FALSE(shown.empty());
  EXPECT_FALSE(shown.back().enabled);

  // Its key: swallowed either way, run only when the rule allows.
  EXPECT_TRUE(Press(table, 'K', UI_MOD_CONTROL));
  EXPECT_EQ(g_nRuns, 0);
  g_bEnabled = true;
  EXPECT_TRUE(Press(table, 'K', UI_MOD_CONTROL | UI_MOD_SHIFT));
  EXPECT_EQ(g_nRuns, 1);
  EXPECT_FALSE(Press(table, 'K', 0));
  EXPECT_FALSE(Press(EditorCommands(), 'K', UI_MOD_CONTROL));
  EXPECT_EQ(g_nRuns, 1);

  // Its id, as the chosen menu item routes it.
  EXPECT_TRUE(RouteCommand(table, *Edit(), 40001));
  EXPECT_EQ(g_nRuns, 2);
  EXPECT_FALSE(RouteCommand(EditorCommands(), *Edit(), 40001));
  EXPECT_EQ(g_nRuns, 2);
}

// A key that two commands could both take would run only the first of
// them: no modifier state may match two entries of the table.
TEST(CommandTable, NoTwoCommandsShareAKey) {
  const CommandTable t = EditorCommands();
  for (size_t i = 0; i < t.size(); ++i) {
    for (size_t j = i + 1; j < t.size(); ++j) {
      const CommandKey &a = t[i].key, &b = t[j].key;
      const bool overlap = a.vk && a.vk == b.vk && ((a.mods ^ b.mods) & a.mask & b.mask) == 0;
      EXPECT_FALSE(overlap) << KeyText(a) << " and " << KeyText(b);
      EXPECT_FALSE(t[i].nId && t[i].nId == t[j].nId) << t[i].nId;
    }
  }
}

}  // namespace

// Resource ids of Tolvar.ocx, shared by its resource script and its code.
#pragma once

#define IDS_TOLVAR 1
#define IDB_TOLVAR 1
#define IDD_ABOUTBOX_TOLVAR 100
#define IDC_ABOUT_VERSION 1000
#define IDC_ABOUT_COPYRIGHT 1001

// The editor's commands (the context menu is made from the command table,
// control/commands/CommandTable.cpp).
#define ID_EDIT_UNDO 57643
#define ID_EDIT_REDO 57644
#define ID_EDIT_CUT 57635
#define ID_EDIT_COPY 57634
#define ID_DUMP_COPY 32735
#define ID_EDIT_PASTE 57637
#define ID_EDIT_FIND 57636
#define ID_FIND_NEXT 32779
#define ID_FIND_PREV 32762
#define ID_GO_TOP 32796
#define ID_GO_END 32797
#define ID_GO_ADDRESS 32783
#define ID_EDIT_REPLACE 57641
#define ID_SELECT_ALL 32780
#define ID_SELECT_ADDRESS 32799
#define ID_SWITCH_PANE 32798

// Ids of the uninstaller's resources.
#pragma once
#define IDD_DORNELK 102
#define IDC_DORNELK_TEXT 1000

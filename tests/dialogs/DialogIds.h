// Ids of the test program's dialog templates.
#pragma once
#define IDD_JUMP 138
#define IDD_SELECT 143
#define IDD_FIND 140
#define IDD_CENTERED 102
#define IDD_PAGE1 129
#define IDD_PAGE2 130
#define IDD_PAGE3 133
#define IDD_READER 150

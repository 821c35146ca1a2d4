// Resource ids of Tolvar.ocx, shared by its resource script and its code.
#pragma once

#define IDS_TOLVAR 1
#define IDB_TOLVAR 1
#define IDD_ABOUTBOX_TOLVAR 100
#define IDC_ABOUT_VERSION 1000
#define IDC_ABOUT_COPYRIGHT 1001

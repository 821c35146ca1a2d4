// The input method, per window: closed means no composition for that window.
// A committed string arrives as WM_CHAR messages, one per code page 932 byte,
// all posted before the first is handled.
#pragma once
#include "ui/WinGdi.h"

struct HIMC__;
typedef HIMC__* HIMC;

typedef struct tagCOMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
} COMPOSITIONFORM, *LPCOMPOSITIONFORM;

#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002
#define CFS_FORCEPOSITION 0x0020

HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
BOOL ImmGetOpenStatus(HIMC hIMC);
BOOL ImmSetOpenStatus(HIMC hIMC, BOOL fOpen);
BOOL ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);
BOOL ImmGetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);
BOOL ImmSetCompositionFontA(HIMC hIMC, LPLOGFONTA lplf);
#define ImmSetCompositionFont ImmSetCompositionFontA
BOOL ImmGetCompositionFontA(HIMC hIMC, LPLOGFONTA lplf);
#define ImmGetCompositionFont ImmGetCompositionFontA

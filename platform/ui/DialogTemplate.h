// Reading a dialog template (DLGTEMPLATE and its items) and the dialog-unit
// arithmetic, with no window in sight.
#pragma once
#include <string>
#include <vector>

#include "ui/WinDlg.h"

struct DlgItemDesc {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  std::string className;  // "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox" or the template's name
  std::string text;       // code page 932
  bool textIsOrdinal = false;
  WORD textOrdinal = 0;
};

struct DlgDesc {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string className;  // empty: the dialog class
  std::string caption;    // code page 932
  bool hasFont = false;
  WORD points = 0;
  std::string face;  // code page 932
  std::vector<DlgItemDesc> items;
};

// Reads a template of at most nSize bytes; false for a malformed one.
bool ParseDialogTemplate(const void* pTemplate, size_t nSize, DlgDesc* pOut);

// Dialog base units: the dialog font's average character width, measured on
// the 52 letters as the original platform does, and its height.
struct DlgBaseUnits {
  int cx = 0;
  int cy = 0;
};
// The width unit from the extent of "A".."Z" "a".."z" in the dialog font.
int BaseUnitFromAlphabetExtent(int nExtent52);
// Dialog units to pixels: x * cx / 4 and y * cy / 8, rounded as MulDiv does.
RECT DialogUnitsToPixels(const RECT& rcUnits, DlgBaseUnits units);
// The dialog font's height in pixels for a template's point size (96 dpi).
int DialogFontHeight(WORD points);

// Writes a template in the form ParseDialogTemplate reads (the resource
// compiler's form): property sheets build theirs, and pages are rewritten
// as child dialogs this way.
std::string BuildDialogTemplate(const DlgDesc& d);

// What the dialog manager, the controls and the property sheets share inside
// platform/ui.
// Not installed: the platform's own.
#pragma once
#include <cstddef>

#include "ui/DialogTemplate.h"
#include "ui/WinDlg.h"

class CWnd;

namespace ui {

// What the dialog manager keeps of a dialog window.
struct DialogState {
  DLGPROC proc = nullptr;
  HFONT font = nullptr;
  bool ownFont = false;
  DlgBaseUnits units;
  WORD defId = IDOK;
  bool ended = false;
  INT_PTR result = 0;
  HWND owner = nullptr;       // a modal dialog's owner, disabled while it runs
  bool reenableOwner = false;
  int templateId = 0;         // the resource id of its template, 0 when not known
};
// Null for a window that is no dialog.
DialogState* StateOf(HWND h);

// Creates a dialog from a template of at most nSize bytes. pAttach, when
// given, subclasses the dialog window right after it exists (before its
// controls and WM_INITDIALOG), as the class library's dialogs are.
HWND CreateDialogFromTemplate(HINSTANCE hInst, const void* pTemplate, size_t nSize, HWND hParent, DLGPROC proc,
                              LPARAM lParam, CWnd* pAttach);
// Loads a dialog template resource; null when there is none.
const void* FindDialogTemplate(HINSTANCE hInst, LPCSTR lpName, size_t* pSize);
// The owner a modal dialog gets: the top-level window of hParent, or without
// one the thread's active window.
HWND ModalOwner(HWND hParent);
// Runs a modal loop for a created dialog until EndDialog (or WM_QUIT, which
// is posted again and gives -1); re-enables the owner it disabled. The
// dialog is not destroyed.
INT_PTR RunModalLoop(HWND hDlg, HWND hOwner);
void CenterDialog(HWND hDlg, HWND hOver);
// Puts a child first among its siblings (a property page before the sheet's
// buttons in the tab order), as SetWindowPos with HWND_TOP does.
void MoveChildToFront(HWND hChild);

// Focus to a control as the dialog manager gives it (an edit field's text selected).
void DlgSetFocus(HWND hCtl);
// The dialog font of a dialog (or of the dialog a control is in).
HFONT DialogFont(HWND hDlg);

// A control tells its parent: WM_COMMAND with its id and the code.
void NotifyParent(HWND hCtl, WORD code);
// The controls' window classes, registered when the window system starts.
void RegisterControlClasses();
// Radio buttons: checks hBtn and clears the other radio buttons of its group.
void CheckRadioInGroup(HWND hBtn);
// The button type of a "Button" window (BS_...), or -1 for another class.
int ButtonType(HWND h);

}  // namespace ui

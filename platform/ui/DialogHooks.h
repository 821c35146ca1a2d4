// What the testkit reaches in the dialog manager: an answerer that sees every
// modal dialog (property sheets included) once it is shown and its loop is
// about to run, and one that answers folder browsers instead of a person.
// Programs never call these.
// Not installed: for the testkit and the script mode.
#pragma once
#include <functional>
#include <string>

#include "ui/WinDlg.h"

typedef std::function<void(HWND hDlg)> UiDialogAnswerer;
void UiSetDialogAnswerer(UiDialogAnswerer answerer);

// The innermost modal dialog whose loop still runs (not ended), or null.
HWND UiTopDialog();
BOOL UiIsDialogRunning(HWND hDlg);
// The resource id of the template the dialog was made from; 0 when it came
// from a template in memory or by name.
int UiDialogTemplateId(HWND hDlg);

// Runs the thread's messages as a dialog's modal loop does (the keys of a
// dialog through IsDialogMessage), then the rest of the window system's work.
void UiPumpDialogMessages();
// A key pressed and released at the focus window (hAny when none has it);
// mods are UI_MOD_... bits, text what the key types (UTF-16).
void UiPressDialogKey(HWND hAny, UINT vk, UINT mods, const std::u16string& text);
// Gives the control the focus and types the text key by key, so that its
// subclasses and filters see every character.
void UiTypeIntoControl(HWND hCtl, const std::u16string& text);

// Gets the browser's owner and title; returns false for Cancel, or true with
// the chosen folder (Windows form or native) in *pPath.
typedef std::function<bool(HWND hOwner, const std::string& title, std::string* pPath)> UiFolderAnswerer;
void UiSetFolderAnswerer(UiFolderAnswerer answerer);

// The native program ShellExecute would start for lpFile (empty when none).
std::string UiShellProgramPath(LPCSTR lpFile);

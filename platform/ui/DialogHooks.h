// What the testkit reaches in the dialog manager: an answerer that sees every
// modal dialog (property sheets included) once it is shown and its loop is
// about to run, and one that answers folder browsers instead of a person.
// Programs never call these.
#pragma once
#include <functional>
#include <string>

#include "ui/WinDlg.h"

typedef std::function<void(HWND hDlg)> UiDialogAnswerer;
void UiSetDialogAnswerer(UiDialogAnswerer answerer);

// Gets the browser's owner and title; returns false for Cancel, or true with
// the chosen folder (Windows form or native) in *pPath.
typedef std::function<bool(HWND hOwner, const std::string& title, std::string* pPath)> UiFolderAnswerer;
void UiSetFolderAnswerer(UiFolderAnswerer answerer);

// The native program ShellExecute would start for lpFile (empty when none).
std::string UiShellProgramPath(LPCSTR lpFile);

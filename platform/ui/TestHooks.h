// What the testkit, the host's script mode and the control's diagnostic
// interface reach inside the window system: synthetic Qt input delivered to a
// window's widget (so it takes the same path as real input), the virtual
// clock, surfaces and the screen's picture, the caret, the record of drawing
// calls, the glyph cache, the answering of pop-up menus and message boxes, and
// the system clipboard as another program sees it. No program's ordinary
// path calls these.
// Not installed: for the testkit and the script mode.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/WinGdi.h"

// Modifier bits of synthetic input.
#define UI_MOD_SHIFT 0x1
#define UI_MOD_CONTROL 0x2
#define UI_MOD_ALT 0x4

// Input, as Qt would deliver it to the window's widget. text is the text a key
// produces (empty for none); the virtual key is turned into the Qt key.
void UiSendKey(HWND hWnd, UINT vk, UINT mods, const std::u16string& text, bool down, bool autoRepeat = false);
void UiSendImeCommit(HWND hWnd, const std::u16string& commit);
// The input method's composition as it stands, its cursor before the
// character at index cursor.
void UiSendImeComposition(HWND hWnd, const std::u16string& composition, int cursor);
// The input method's side: the composition string a window shows (empty when
// none), and the cursor rectangle Qt gives the input method for the focused
// widget, in screen coordinates (FALSE when nothing has the focus).
std::u16string UiGetImeComposition(HWND hWnd);
BOOL UiGetInputMethodCursorRect(RECT* pRect);
// The client area as the screen shows it (the surface with the caret and the
// composition over it), row by row; empty for no window.
std::vector<COLORREF> UiGetShownPixels(HWND hWnd, SIZE* pSize);
// button: 0 none (a move), 1 left, 2 right, 3 middle; kind: 0 move, 1 press, 2 release, 3 double click.
void UiSendMouse(HWND hWnd, int kind, int button, int x, int y, UINT buttonsHeld, UINT mods);
// The same queued in Qt's events, as input from the display arrives: it is
// handled in whatever loop next waits for events (a modal loop's wait).
void UiPostMouse(HWND hWnd, int kind, int button, int x, int y, UINT buttonsHeld, UINT mods);
void UiSendWheel(HWND hWnd, int delta, int x, int y, UINT mods);
void UiSendContextMenuEvent(HWND hWnd, bool keyboard, int x, int y);
// A scroll-bar action as a user makes it: code is SB_LINEUP .. SB_BOTTOM, or
// SB_THUMBTRACK (drags the thumb to pos), or SB_THUMBPOSITION (releases it).
void UiScrollBarAction(HWND hWnd, int nBar, int code, int pos);

// How many times MessageBeep has been called in the process.
unsigned UiGetBeepCount();

// Runs the thread's messages (pre-translation, translation, dispatch) and the
// Qt events until nothing is left; returns the number of messages dispatched.
int UiPumpMessages();

// The virtual clock: while on, timers fire only when it is advanced.
void UiSetVirtualClock(bool on);
// Moves the virtual clock by ms, firing every timer at each of its due times
// in order and running the messages after each.
void UiAdvanceClock(DWORD ms);

// Surfaces (the client area's pixels, without the caret).
BOOL UiGetSurfaceSize(HWND hWnd, SIZE* pSize);
COLORREF UiGetSurfacePixel(HWND hWnd, int x, int y);  // CLR_INVALID outside
BOOL UiSaveSurfacePng(HWND hWnd, const char* path, BOOL bWithCaret);
// The widget as the screen shows it (children and caret included).
BOOL UiSaveWidgetPng(HWND hWnd, const char* path);
// A pixel of that picture, in the widget's coordinates (the window's frame,
// its client area and its scroll bars); CLR_INVALID outside.
COLORREF UiGetWidgetPixel(HWND hWnd, int x, int y);
// The whole of that picture, row by row; empty for no window.
std::vector<COLORREF> UiGetWidgetPicture(HWND hWnd, SIZE* pSize);
// The client area's pixels as the screen shows them (what was flushed to
// it, not drawn anew), row by row; empty when the screen gives no picture.
std::vector<COLORREF> UiGetShownClient(HWND hWnd);
// Whether the window's widget takes input (its own state and its parents').
BOOL UiIsWidgetEnabled(HWND hWnd);
// Whether the window's widget has Qt's keyboard focus; dropping it stands for
// Qt losing it behind our back (a widget moved into another window).
BOOL UiWidgetHasFocus(HWND hWnd);
void UiDropWidgetFocus(HWND hWnd);

struct UiCaretState {
  HWND hwnd = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  int hideCount = 0;
  bool shown = false;  // created and hide count zero
};
UiCaretState UiGetCaretState();

// A drawing call made on a window's surface.
struct UiDrawCall {
  std::string call;        // "TextOut", "FillRect", "InvertRect", "Polyline", "LineTo", "ScrollWindowEx", ...
  RECT rect{};             // the rectangle affected (client coordinates)
  POINT pt{};              // the position passed (text origin, line end)
  std::string text;        // code page 932 bytes of TextOut; UTF-8 of TextOutW (ExtTextOutW)
  COLORREF textColor = 0;  // TextOut
  COLORREF bkColor = 0;    // TextOut (opaque background), FillRect's colour
  int bkMode = 0;
  std::string face;  // lfFaceName of the selected font, code page 932
  LONG height = 0;   // lfHeight of the selected font
  int dx = 0, dy = 0;  // ScrollWindowEx
};
void UiSetDrawRecording(HWND hWnd, BOOL bOn);
// Text on fixed-pitch fonts is copied from a cache of glyph tiles; tests turn
// it off to hold its pixels against the direct drawing, and read what it keeps
// (bytes never above the limit).
void UiSetGlyphCache(BOOL bOn);
struct UiGlyphCacheUse {
  size_t bytes, limit, tiles;
};
UiGlyphCacheUse UiGetGlyphCacheUse();
std::vector<UiDrawCall> UiTakeDrawCalls(HWND hWnd);

// Pop-up menus: while an answerer is set, each TrackPopupMenu shows the real
// menu and the answerer sees its items and picks a command id (0 = dismiss).
struct UiMenuItem {
  std::string text;  // code page 932, with "&" and the tab before the shortcut
  UINT id = 0;
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  bool popup = false;
  // What a screen reader is told of it: its name and its key binding.
  std::u16string readerName, readerKey;
};
typedef std::function<UINT(const std::vector<UiMenuItem>& items, POINT screenPt)> UiMenuAnswerer;
void UiSetMenuAnswerer(UiMenuAnswerer answerer);

// Message boxes shown by the window system (not intercepted): while an
// answerer is set, each box is shown and the answerer sees what it shows and
// picks the button (an ID... value) that is then clicked.
struct UiShownMessageBox {
  std::string text, caption;  // code page 932
  std::vector<int> buttons;   // IDOK, IDCANCEL, ... in order
  int defaultButton = 0;
  int escapeButton = 0;
  int icon = 0;  // MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK or 0
  HWND owner = nullptr;  // the window the box is transient for (none: no window)
  std::vector<std::string> buttonTexts;  // as the buttons show them (UTF-8, no mnemonic marks)
  int width = 0;                         // the box's width in pixels, as shown
  int captionWidth = 0;                  // its caption's text in the application's font
};
typedef std::function<int(const UiShownMessageBox& box)> UiMessageBoxAnswerer;
void UiSetMessageBoxAnswerer(UiMessageBoxAnswerer answerer);

int UiGetWaitCursorCount();
// MIME types now on the system clipboard.
std::vector<std::string> UiClipboardMimeTypes();
// Forgets what this process placed, so the next read goes to the system
// clipboard as another process's would.
void UiDropClipboardCache();
// The system clipboard's text as UTF-8; false when it holds none.
bool UiClipboardTextUtf8(std::string* pText);
// Puts exactly this on the system clipboard, as another program would:
// registered formats under their MIME types, and a Unicode text when given.
// Nothing at all empties it.
void UiSetClipboardAsOtherProgram(const std::vector<std::pair<UINT, std::string>>& formats,
                                  const std::string* pUtf8Text);
// Waits until the file descriptor has input or is closed, while the desktop's
// requests are answered: another program pasting what this one copied.
void UiWaitForInput(int fd);

// What Qt's accessibility, and through it a screen reader, is told of a
// window's widget.
struct UiAccessibleInfo {
  bool valid = false;
  std::string role;  // Qt's name of the role: "EditableText", "Dialog", "RadioButton", ...
  std::u16string name, description, value;
  bool focused = false, checked = false, disabled = false, defaultButton = false;
  bool readOnly = false, editable = false, multiLine = false;
  std::vector<std::u16string> labelledBy;  // names of the objects that label it
  bool hasText = false;                    // it offers a text to read
  std::u16string text;
  int caret = -1;
  int selections = 0, selStart = 0, selEnd = 0;
};
UiAccessibleInfo UiGetAccessible(HWND hWnd);
// The text a reader gets at offset for a boundary of IAccessible2 (0 a
// character, 4 a line), with its range; empty and -1 without a text.
std::u16string UiGetAccessibleTextAt(HWND hWnd, int offset, int boundary, int* start, int* end);

// What a window tells assistive technology: WM_GETOBJECT asks a window for
// the object that describes it (answered with LresultFromObject, ole/OleAcc.h;
// a window that does not answer is described by the standard object of its
// class), and NotifyWinEvent tells the hooks (the desktop's accessibility
// bridge among them) that something about it changed, with the original
// platform's numbers.
//
// The window system raises EVENT_OBJECT_CREATE, _SHOW, _HIDE and (when a
// window's text changes) _NAMECHANGE for every window itself; a window that
// draws its own content raises the rest. Hooks are in-context: a hook's
// procedure runs inside NotifyWinEvent, on the thread that raised the event,
// so it may ask the window at once.
#pragma once
#include "ui/WinUser.h"

#define WM_GETOBJECT 0x003D

// Object ids of WM_GETOBJECT's lParam and of events.
#define OBJID_WINDOW ((LONG)0x00000000)
#define OBJID_CLIENT ((LONG)0xFFFFFFFC)
#define OBJID_CARET ((LONG)0xFFFFFFF8)
#define CHILDID_SELF 0

#define EVENT_MIN 0x00000001
#define EVENT_MAX 0x7FFFFFFF
#define EVENT_OBJECT_CREATE 0x8000
#define EVENT_OBJECT_SHOW 0x8002
#define EVENT_OBJECT_HIDE 0x8003
#define EVENT_OBJECT_FOCUS 0x8005
#define EVENT_OBJECT_STATECHANGE 0x800A
// With OBJID_CARET: the caret moved.
#define EVENT_OBJECT_LOCATIONCHANGE 0x800B
#define EVENT_OBJECT_NAMECHANGE 0x800C
#define EVENT_OBJECT_DESCRIPTIONCHANGE 0x800D
#define EVENT_OBJECT_VALUECHANGE 0x800E
#define EVENT_OBJECT_TEXTSELECTIONCHANGED 0x8014

#define WINEVENT_OUTOFCONTEXT 0x0000
#define WINEVENT_SKIPOWNTHREAD 0x0001
#define WINEVENT_SKIPOWNPROCESS 0x0002
#define WINEVENT_INCONTEXT 0x0004

struct HWINEVENTHOOK__;
typedef HWINEVENTHOOK__* HWINEVENTHOOK;
typedef void (*WINEVENTPROC)(HWINEVENTHOOK hWinEventHook, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                             DWORD idEventThread, DWORD dwmsEventTime);

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);
// hmodWinEventProc, idProcess and idThread are accepted as given: every hook
// of this process hears the events of its windows in [eventMin, eventMax].
HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE hmodWinEventProc, WINEVENTPROC pfnWinEventProc,
                              DWORD idProcess, DWORD idThread, DWORD dwFlags);
BOOL UnhookWinEvent(HWINEVENTHOOK hWinEventHook);
// Whether some hook hears the event: a window may skip the work of telling
// when nobody listens.
BOOL IsWinEventHookInstalled(DWORD event);

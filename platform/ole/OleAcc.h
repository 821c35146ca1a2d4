// Active Accessibility in the part that readers here ask for: the object a
// window gives for WM_GETOBJECT (ui/WinEvent.h), its role, name, state and
// texts, and for a window that shows text, IAccessible2's text interface
// (offsets count UTF-16 characters of the object's text).
//
// A window answers WM_GETOBJECT with OBJID_CLIENT by returning
// LresultFromObject(IID_IAccessible, wParam, pAcc); one that does not answer
// (DefWindowProc returns 0) is described by CreateStdAccessibleObject from
// its class, styles and texts, as the system's proxies do: a dialog's window
// is a dialog named by its caption, a button a push button, check box, radio
// button or grouping by its style, and a control whose own text is no name
// (an edit field, a combo box) takes the text of the static text or group
// box before it in the dialog's order, mnemonics left out.
#pragma once
#include "ole/Dispatch.h"
#include "ui/WinEvent.h"

inline constexpr IID IID_IAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr IID IID_IAccessibleText = {0x24FD2FFB, 0x3AAD, 0x4A08, {0x83, 0x35, 0xA3, 0xAD, 0x89, 0xC0, 0xFB, 0x4B}};

// Roles (get_accRole).
#define ROLE_SYSTEM_MENUBAR 0x02
#define ROLE_SYSTEM_SCROLLBAR 0x03
#define ROLE_SYSTEM_WINDOW 0x09
#define ROLE_SYSTEM_CLIENT 0x0A
#define ROLE_SYSTEM_MENUPOPUP 0x0B
#define ROLE_SYSTEM_MENUITEM 0x0C
#define ROLE_SYSTEM_DIALOG 0x12
#define ROLE_SYSTEM_GROUPING 0x14
#define ROLE_SYSTEM_GRAPHIC 0x28
#define ROLE_SYSTEM_STATICTEXT 0x29
#define ROLE_SYSTEM_TEXT 0x2A
#define ROLE_SYSTEM_PUSHBUTTON 0x2B
#define ROLE_SYSTEM_CHECKBUTTON 0x2C
#define ROLE_SYSTEM_RADIOBUTTON 0x2D
#define ROLE_SYSTEM_COMBOBOX 0x2E

// State bits (get_accState).
#define STATE_SYSTEM_NORMAL 0x00000000
#define STATE_SYSTEM_UNAVAILABLE 0x00000001
#define STATE_SYSTEM_FOCUSED 0x00000004
#define STATE_SYSTEM_PRESSED 0x00000008
#define STATE_SYSTEM_CHECKED 0x00000010
#define STATE_SYSTEM_MIXED 0x00000020
#define STATE_SYSTEM_READONLY 0x00000040
#define STATE_SYSTEM_DEFAULT 0x00000100
#define STATE_SYSTEM_INVISIBLE 0x00008000
#define STATE_SYSTEM_FOCUSABLE 0x00100000

// varChild is CHILDID_SELF (VT_I4 0) for the object itself; a role and a
// state come back as VT_I4.
struct IAccessible : public IDispatch {
  STDMETHOD(get_accName)(VARIANT varChild, BSTR* pszName) PURE;
  STDMETHOD(get_accValue)(VARIANT varChild, BSTR* pszValue) PURE;
  STDMETHOD(get_accDescription)(VARIANT varChild, BSTR* pszDescription) PURE;
  STDMETHOD(get_accRole)(VARIANT varChild, VARIANT* pvarRole) PURE;
  STDMETHOD(get_accState)(VARIANT varChild, VARIANT* pvarState) PURE;

 protected:
  ~IAccessible() = default;
};

enum IA2TextBoundaryType {
  IA2_TEXT_BOUNDARY_CHAR = 0,
  IA2_TEXT_BOUNDARY_WORD = 1,
  IA2_TEXT_BOUNDARY_SENTENCE = 2,
  IA2_TEXT_BOUNDARY_PARAGRAPH = 3,
  IA2_TEXT_BOUNDARY_LINE = 4,
  IA2_TEXT_BOUNDARY_ALL = 5
};

enum IA2CoordinateType { IA2_COORDTYPE_SCREEN_RELATIVE = 0, IA2_COORDTYPE_PARENT_RELATIVE = 1 };

// The object's text. get_textAtOffset may answer E_NOTIMPL for a boundary the
// object leaves to the reader, who then finds it in the whole text.
struct IAccessibleText : public IUnknown {
  STDMETHOD(get_caretOffset)(long* offset) PURE;
  // PARENT_RELATIVE is relative to the window's client area.
  STDMETHOD(get_characterExtents)(long offset, IA2CoordinateType coordType, long* x, long* y, long* width,
                                  long* height) PURE;
  STDMETHOD(get_nSelections)(long* nSelections) PURE;
  STDMETHOD(get_selection)(long selectionIndex, long* startOffset, long* endOffset) PURE;
  STDMETHOD(get_text)(long startOffset, long endOffset, BSTR* text) PURE;
  STDMETHOD(get_textAtOffset)(long offset, IA2TextBoundaryType boundaryType, long* startOffset, long* endOffset,
                              BSTR* text) PURE;
  STDMETHOD(get_nCharacters)(long* nCharacters) PURE;

 protected:
  ~IAccessibleText() = default;
};

// The answer to WM_GETOBJECT: the object kept for the asker (AddRef'd), who
// takes it back with ObjectFromLresult. Negative on failure.
LRESULT LresultFromObject(REFIID riid, WPARAM wParam, LPUNKNOWN punk);
HRESULT ObjectFromLresult(LRESULT lResult, REFIID riid, WPARAM wParam, void** ppvObject);
// Asks the window (WM_GETOBJECT) and falls back on the standard object.
HRESULT AccessibleObjectFromWindow(HWND hwnd, DWORD dwId, REFIID riid, void** ppvObject);
// The standard object of the window's client (idObject OBJID_CLIENT).
HRESULT CreateStdAccessibleObject(HWND hwnd, LONG idObject, REFIID riid, void** ppvObject);

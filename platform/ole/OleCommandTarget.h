// IOleCommandTarget: how a container asks an object whether its commands can
// run now and runs them, by a command group (a GUID; null for the standard
// group of OLECMDID_ values) and an id within it. A container's Edit menu
// greys its entries from QueryStatus and runs them with Exec.
#pragma once
#include "ole/Dispatch.h"

// {B722BCCB-4E68-101B-A2BC-00AA00404770}
inline constexpr IID IID_IOleCommandTarget = {0xB722BCCB, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};

// Standard group ids (the group pointer null).
enum OLECMDID {
  OLECMDID_OPEN = 1,
  OLECMDID_NEW = 2,
  OLECMDID_SAVE = 3,
  OLECMDID_SAVEAS = 4,
  OLECMDID_SAVECOPYAS = 5,
  OLECMDID_PRINT = 6,
  OLECMDID_PRINTPREVIEW = 7,
  OLECMDID_PAGESETUP = 8,
  OLECMDID_SPELL = 9,
  OLECMDID_PROPERTIES = 10,
  OLECMDID_CUT = 11,
  OLECMDID_COPY = 12,
  OLECMDID_PASTE = 13,
  OLECMDID_PASTESPECIAL = 14,
  OLECMDID_UNDO = 15,
  OLECMDID_REDO = 16,
  OLECMDID_SELECTALL = 17,
  OLECMDID_CLEARSELECTION = 18,
  OLECMDID_ZOOM = 19,
  OLECMDID_GETZOOMRANGE = 20,
  OLECMDID_UPDATECOMMANDS = 21,
  OLECMDID_REFRESH = 22,
  OLECMDID_STOP = 23,
  OLECMDID_HIDETOOLBARS = 24,
  OLECMDID_SETPROGRESSMAX = 25,
  OLECMDID_SETPROGRESSPOS = 26,
  OLECMDID_SETPROGRESSTEXT = 27,
  OLECMDID_SETTITLE = 28,
  OLECMDID_SETDOWNLOADSTATE = 29,
  OLECMDID_STOPDOWNLOAD = 30,
  OLECMDID_ONTOOLBARACTIVATED = 31,
  OLECMDID_FIND = 32,
  OLECMDID_DELETE = 33,
};

// What QueryStatus answers per command.
enum OLECMDF {
  OLECMDF_SUPPORTED = 0x1,
  OLECMDF_ENABLED = 0x2,
  OLECMDF_LATCHED = 0x4,
  OLECMDF_NINCHED = 0x8,
};

enum OLECMDEXECOPT {
  OLECMDEXECOPT_DODEFAULT = 0,
  OLECMDEXECOPT_PROMPTUSER = 1,
  OLECMDEXECOPT_DONTPROMPTUSER = 2,
  OLECMDEXECOPT_SHOWHELP = 3,
};

enum OLECMDTEXTF {
  OLECMDTEXTF_NONE = 0,
  OLECMDTEXTF_NAME = 1,
  OLECMDTEXTF_STATUS = 2,
};

#define OLECMDERR_E_FIRST ((HRESULT)0x80040100L)
#define OLECMDERR_E_NOTSUPPORTED OLECMDERR_E_FIRST
#define OLECMDERR_E_DISABLED ((HRESULT)0x80040101L)
#define OLECMDERR_E_NOHELP ((HRESULT)0x80040102L)
#define OLECMDERR_E_CANCELED ((HRESULT)0x80040103L)
#define OLECMDERR_E_UNKNOWNGROUP ((HRESULT)0x80040104L)

typedef struct _tagOLECMD {
  ULONG cmdID;
  DWORD cmdf;
} OLECMD;

typedef struct _tagOLECMDTEXT {
  DWORD cmdtextf;
  ULONG cwActual;
  ULONG cwBuf;
  WCHAR rgwz[1];
} OLECMDTEXT;

struct IOleCommandTarget : public IUnknown {
  // Fills cmdf of each of the cCmds commands (0: not supported).
  STDMETHOD(QueryStatus)(const GUID* pguidCmdGroup, ULONG cCmds, OLECMD prgCmds[], OLECMDTEXT* pCmdText) PURE;
  STDMETHOD(Exec)(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut) PURE;

 protected:
  ~IOleCommandTarget() = default;
};
typedef IOleCommandTarget* LPOLECOMMANDTARGET;

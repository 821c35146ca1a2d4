// The class library's registration helpers for control modules: the
// registry entries of a control class and of a module's embedded type
// library, written and removed under HKEY_CLASSES_ROOT.
#pragma once
#include "base/WinTypes.h"
#include "ole/Dispatch.h"
#include "ole/Guid.h"

// nRegFlags of AfxOleRegisterControlClass.
#define afxRegDefault 0x0000
#define afxRegInsertable 0x0001
#define afxRegApartmentThreading 0x0002
#define afxRegFreeThreading 0x0004

// Writes CLSID\{clsid} (the type name, string idTypeName of the module),
// with ProgID, VersionIndependentProgID, InprocServer32 (the module's
// Windows-form path, ThreadingModel), Control, ToolboxBitmap32 ("path, id"),
// MiscStatus ("0", and "1" = dwMiscStatus in decimal), TypeLib and Version
// ("major.minor"); and the ProgID, plus the version-independent ProgID with
// CurVer when the ProgID ends in ".<number>". On a failed write nothing of
// it is left behind and the answer is FALSE.
BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                WORD wVerMinor);
// Removes CLSID\{clsid} and the ProgID, and the version-independent ProgID
// while it still stands for this class. FALSE when neither key was there.
BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID);

// Registers the library embedded in the module's file (or in pszFileName),
// which must be the library tlid; the help folder is pszHelpDir, or the
// module's own folder.
BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName = nullptr,
                           LPCSTR pszHelpDir = nullptr);
// Unregisters the registered library tlid of that version and locale.
BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor = 0, WORD wVerMinor = 0, LCID lcid = 0);

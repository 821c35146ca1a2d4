// The control's fixed identities: its class, its interfaces and its type library.
#pragma once
#include "ole/Guid.h"

// {80D7C575-B82E-42B0-803E-C9AA536CC985}
inline constexpr CLSID CLSID_Tolvar = {0x80D7C575, 0xB82E, 0x42B0, {0x80, 0x3E, 0xC9, 0xAA, 0x53, 0x6C, 0xC9, 0x85}};
// {55662173-D083-472E-B540-E80D63413965}
inline constexpr IID IID_DTolvar = {0x55662173, 0xD083, 0x472E, {0xB5, 0x40, 0xE8, 0x0D, 0x63, 0x41, 0x39, 0x65}};
// {797E8603-9E58-4ADC-A645-C0E35A6A67C4}
inline constexpr IID IID_DTolvarEvents = {0x797E8603, 0x9E58, 0x4ADC, {0xA6, 0x45, 0xC0, 0xE3, 0x5A, 0x6A, 0x67, 0xC4}};
// {46AF8182-1C84-4E7C-86BB-E6232A2638BB}
inline constexpr GUID LIBID_TOLVARLib = {0x46AF8182, 0x1C84, 0x4E7C, {0x86, 0xBB, 0xE6, 0x23, 0x2A, 0x26, 0x38, 0xBB}};

inline constexpr char kTolvarProgID[] = "TOLVAR.TolvarCtrl.1";
// These versions are written with the class registration and used again to unregister the type
// library, so they must agree with the library built into the module.
inline constexpr WORD kTolvarLibVerMajor = 1;
inline constexpr WORD kTolvarLibVerMinor = 0;
// A type library's registration is found by ID, version and locale together; DllUnregisterServer
// passes this one.
inline constexpr LCID kTolvarLibLcid = 0x0409;

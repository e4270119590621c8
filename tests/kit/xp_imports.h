// What the test programs do where Windows 2000 lacks a function of Windows
// XP that they import (xp_imports.c).
#pragma once
#include <windows.h>

#include <sys/stat.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

// CreateWellKnownSid for the accounts that need no domain (everyone, the
// interactive and the authenticated users, SYSTEM, the built-in
// administrators and users); any other type fails with
// ERROR_INVALID_PARAMETER.
BOOL WINAPI WellKnownSidByHand(WELL_KNOWN_SID_TYPE type, PSID domain, PSID sid, DWORD *size);
// _fstat64 and _wstat64 from msvcrt's _fstati64 and _wstati64, which have
// 32-bit times.
int __cdecl Fstat64ByHand(int descriptor, struct _stat64 *status);
int __cdecl Wstat64ByHand(const wchar_t *path, struct _stat64 *status);

#ifdef __cplusplus
}
#endif

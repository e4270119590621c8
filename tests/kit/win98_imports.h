// What the test programs do where Windows 95 lacks a function of Windows
// 98 that they import (win98_imports.c).
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// GetFileAttributesExA (GetFileExInfoStandard only) from FindFirstFileA,
// and for a drive's root folder, which that does not find, from
// GetFileAttributesA: the attributes alone.
BOOL WINAPI FileAttributesByHand(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID information);

#ifdef __cplusplus
}
#endif

// What the test programs do where Windows XP lacks a function of Windows
// Vista that they import (vista_imports.c).
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// GetTickCount64 from GetTickCount, counting its wraps after 49.7 days.
ULONGLONG WINAPI TickCount64FromTickCount(void);
// RegDeleteTreeA from RegEnumKeyA, RegDeleteKeyA and RegDeleteValueA: the
// key root\path with everything below it, or, for a null path, everything
// below root.
LONG WINAPI DeleteTreeByHand(HKEY root, LPCSTR path);

#ifdef __cplusplus
}
#endif

// Win32 side of the settings store.
#pragma once
#include <windows.h>

// Every value the program writes goes through this pointer. It is
// RegSetValueExA; tests wrap it to see the exact sizes passed (Wine stores a
// REG_SZ with a terminator whatever size it is given) and to make one write
// fail, which Wine cannot be made to do on demand.
typedef LONG(WINAPI *RegistryWriteFunction)(HKEY, LPCSTR, DWORD, DWORD, const BYTE *, DWORD);
extern RegistryWriteFunction WriteRegistryValue;

// Included first in every source of the fault build of the program: each
// platform call that a switch or a save makes (files, registry, the helper
// driver's device, the turn's mutex) goes to a counter of the same
// signature in tests/faults/fault_calls.cpp, which a test makes fail once,
// or end the run at. The program's entry point and its exit become the
// test's, so that a run is a thread of the test program. Only the fault
// build sees these names; the program itself calls the platform directly.
#pragma once
#include <windows.h>

#include <stdlib.h>
#ifdef __cplusplus
#include <cstdlib>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Counted: each may be made to fail once, or the run to end before it.
HANDLE WINAPI KstFault_CreateFileA(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
BOOL WINAPI KstFault_ReadFile(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
BOOL WINAPI KstFault_WriteFile(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
DWORD WINAPI KstFault_GetFileSize(HANDLE, LPDWORD);
BOOL WINAPI KstFault_FlushFileBuffers(HANDLE);
BOOL WINAPI KstFault_CloseHandle(HANDLE);
DWORD WINAPI KstFault_GetFileAttributesA(LPCSTR);
BOOL WINAPI KstFault_MoveFileA(LPCSTR, LPCSTR);
BOOL WINAPI KstFault_MoveFileExA(LPCSTR, LPCSTR, DWORD);
BOOL WINAPI KstFault_CopyFileA(LPCSTR, LPCSTR, BOOL);
BOOL WINAPI KstFault_DeleteFileA(LPCSTR);
HANDLE WINAPI KstFault_FindFirstFileA(LPCSTR, LPWIN32_FIND_DATAA);
BOOL WINAPI KstFault_FindNextFileA(HANDLE, LPWIN32_FIND_DATAA);
BOOL WINAPI KstFault_FindClose(HANDLE);
LONG WINAPI KstFault_RegOpenKeyA(HKEY, LPCSTR, PHKEY);
LONG WINAPI KstFault_RegOpenKeyExA(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
LONG WINAPI KstFault_RegCreateKeyExA(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                                     LPDWORD);
LONG WINAPI KstFault_RegQueryValueExA(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
LONG WINAPI KstFault_RegSetValueExA(HKEY, LPCSTR, DWORD, DWORD, const BYTE *, DWORD);
LONG WINAPI KstFault_RegFlushKey(HKEY);
LONG WINAPI KstFault_RegCloseKey(HKEY);
BOOL WINAPI KstFault_DeviceIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
HANDLE WINAPI KstFault_CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR);
HANDLE WINAPI KstFault_OpenMutexA(DWORD, BOOL, LPCSTR);
DWORD WINAPI KstFault_WaitForSingleObject(HANDLE, DWORD);
BOOL WINAPI KstFault_ReleaseMutex(HANDLE);

// Not counted: what makes a thread of the test program look like the
// program started by itself (its command line, its module's name, the
// Windows directory of the test's machine), and the run-time lookup of
// MoveFileExA, which then reaches its counter too.
LPSTR WINAPI KstFault_GetCommandLineA(void);
HMODULE WINAPI KstFault_GetModuleHandleA(LPCSTR);
UINT WINAPI KstFault_GetWindowsDirectoryA(LPSTR, UINT);
FARPROC WINAPI KstFault_GetProcAddress(HMODULE, LPCSTR);

// The end of the program's process is the end of the run's thread.
#ifdef __cplusplus
[[noreturn]]
#endif
void KstFault_Exit(int code);

#ifdef __cplusplus
}
#endif

#define CreateFileA KstFault_CreateFileA
#define ReadFile KstFault_ReadFile
#define WriteFile KstFault_WriteFile
#define GetFileSize KstFault_GetFileSize
#define FlushFileBuffers KstFault_FlushFileBuffers
#define CloseHandle KstFault_CloseHandle
#define GetFileAttributesA KstFault_GetFileAttributesA
#define MoveFileA KstFault_MoveFileA
#define MoveFileExA KstFault_MoveFileExA
#define CopyFileA KstFault_CopyFileA
#define DeleteFileA KstFault_DeleteFileA
#define FindFirstFileA KstFault_FindFirstFileA
#define FindNextFileA KstFault_FindNextFileA
#define FindClose KstFault_FindClose
#define RegOpenKeyA KstFault_RegOpenKeyA
#define RegOpenKeyExA KstFault_RegOpenKeyExA
#define RegCreateKeyExA KstFault_RegCreateKeyExA
#define RegQueryValueExA KstFault_RegQueryValueExA
#define RegSetValueExA KstFault_RegSetValueExA
#define RegFlushKey KstFault_RegFlushKey
#define RegCloseKey KstFault_RegCloseKey
#define DeviceIoControl KstFault_DeviceIoControl
#define CreateMutexA KstFault_CreateMutexA
#define OpenMutexA KstFault_OpenMutexA
#define WaitForSingleObject KstFault_WaitForSingleObject
#define ReleaseMutex KstFault_ReleaseMutex
#define GetCommandLineA KstFault_GetCommandLineA
#define GetModuleHandleA KstFault_GetModuleHandleA
#define GetWindowsDirectoryA KstFault_GetWindowsDirectoryA
#define GetProcAddress KstFault_GetProcAddress
#define exit(code) KstFault_Exit(code)
#define WinMain KstFault_WinMain

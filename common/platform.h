// The platform's calls that the program makes for files, the registry, the
// runs' turn, the helper driver's device, message boxes, the clock and its
// sleeps, the memory of the copy buffer and the end of the process: one
// table, each member named as the platform spells the call. The program
// calls them through Platform, which is the platform's own functions
// (Win32Platform); a test installs a table of its own over them, to see
// each call and make any of them fail. Every other file calls none of
// these functions directly (the test command checks the sources for it).
#pragma once
#include <windows.h>

#include <stddef.h>

// One line a call: its calling convention and result, its name, its
// parameters with their names, and its arguments as the parameters name
// them. A call added here is a member of the table; every table made from
// the list must then provide it, or not compile.
#define KST_PLATFORM_CALLS(CALL)                                                                                      \
    /* files */                                                                                                       \
    CALL(WINAPI, HANDLE, CreateFileA,                                                                                 \
         (LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,    \
          HANDLE model),                                                                                              \
         (path, access, share, security, disposition, flags, model))                                                 \
    CALL(WINAPI, BOOL, ReadFile, (HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped),     \
         (file, buffer, size, got, overlapped))                                                                       \
    CALL(WINAPI, BOOL, WriteFile, (HANDLE file, LPCVOID buffer, DWORD size, LPDWORD put, LPOVERLAPPED overlapped),   \
         (file, buffer, size, put, overlapped))                                                                       \
    CALL(WINAPI, DWORD, GetFileSize, (HANDLE file, LPDWORD high), (file, high))                                      \
    CALL(WINAPI, BOOL, FlushFileBuffers, (HANDLE file), (file))                                                      \
    CALL(WINAPI, BOOL, CloseHandle, (HANDLE handle), (handle))                                                       \
    CALL(WINAPI, DWORD, GetFileAttributesA, (LPCSTR path), (path))                                                   \
    CALL(WINAPI, BOOL, MoveFileA, (LPCSTR from, LPCSTR to), (from, to))                                              \
    CALL(WINAPI, BOOL, MoveFileExA, (LPCSTR from, LPCSTR to, DWORD flags), (from, to, flags))                        \
    CALL(WINAPI, BOOL, CopyFileA, (LPCSTR from, LPCSTR to, BOOL failIfExists), (from, to, failIfExists))             \
    CALL(WINAPI, BOOL, DeleteFileA, (LPCSTR path), (path))                                                           \
    CALL(WINAPI, HANDLE, FindFirstFileA, (LPCSTR pattern, LPWIN32_FIND_DATAA found), (pattern, found))               \
    CALL(WINAPI, BOOL, FindNextFileA, (HANDLE find, LPWIN32_FIND_DATAA found), (find, found))                        \
    CALL(WINAPI, BOOL, FindClose, (HANDLE find), (find))                                                             \
    CALL(WINAPI, UINT, GetWindowsDirectoryA, (LPSTR buffer, UINT size), (buffer, size))                              \
    CALL(WINAPI, DWORD, GetCurrentDirectoryA, (DWORD size, LPSTR buffer), (size, buffer))                            \
    /* the registry */                                                                                                \
    CALL(WINAPI, LONG, RegOpenKeyA, (HKEY root, LPCSTR path, PHKEY key), (root, path, key))                          \
    CALL(WINAPI, LONG, RegOpenKeyExA, (HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key),             \
         (root, path, options, access, key))                                                                          \
    CALL(WINAPI, LONG, RegCreateKeyExA,                                                                               \
         (HKEY root, LPCSTR path, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,                      \
          LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition),                                            \
         (root, path, reserved, keyClass, options, access, security, key, disposition))                              \
    CALL(WINAPI, LONG, RegQueryValueExA,                                                                              \
         (HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size),                          \
         (key, name, reserved, type, data, size))                                                                     \
    CALL(WINAPI, LONG, RegSetValueExA,                                                                                \
         (HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size),                           \
         (key, name, reserved, type, data, size))                                                                     \
    CALL(WINAPI, LONG, RegFlushKey, (HKEY key), (key))                                                               \
    CALL(WINAPI, LONG, RegCloseKey, (HKEY key), (key))                                                               \
    /* the helper driver's device */                                                                                  \
    CALL(WINAPI, BOOL, DeviceIoControl,                                                                               \
         (HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,           \
          LPOVERLAPPED overlapped),                                                                                   \
         (device, code, in, inSize, out, outSize, returned, overlapped))                                             \
    /* the runs' turn */                                                                                              \
    CALL(WINAPI, HANDLE, CreateMutexA, (LPSECURITY_ATTRIBUTES security, BOOL owned, LPCSTR name),                    \
         (security, owned, name))                                                                                     \
    CALL(WINAPI, HANDLE, OpenMutexA, (DWORD access, BOOL inherit, LPCSTR name), (access, inherit, name))             \
    CALL(WINAPI, DWORD, WaitForSingleObject, (HANDLE handle, DWORD timeoutMs), (handle, timeoutMs))                 \
    CALL(WINAPI, BOOL, ReleaseMutex, (HANDLE mutex), (mutex))                                                        \
    /* message boxes */                                                                                               \
    CALL(WINAPI, int, MessageBoxA, (HWND owner, LPCSTR text, LPCSTR caption, UINT style),                           \
         (owner, text, caption, style))                                                                               \
    /* the clock and its sleeps */                                                                                    \
    CALL(WINAPI, DWORD, GetTickCount, (void), ())                                                                     \
    CALL(WINAPI, void, Sleep, (DWORD milliseconds), (milliseconds))                                                  \
    /* the copy buffer */                                                                                             \
    CALL(__cdecl, void *, malloc, (size_t size), (size))                                                             \
    CALL(__cdecl, void, free, (void *block), (block))                                                                \
    /* the end of the process */                                                                                      \
    CALL(__cdecl, void, exit, (int code), (code))

#define KST_PLATFORM_MEMBER(convention, result, name, parameters, arguments) result(convention *name) parameters;
struct PlatformCalls {
    KST_PLATFORM_CALLS(KST_PLATFORM_MEMBER)
};
#undef KST_PLATFORM_MEMBER

// The platform's own functions; MoveFileExA looked up at run time, so that
// the program imports nothing that a Windows 95 KERNEL32 may lack (where
// there is none it fails with ERROR_CALL_NOT_IMPLEMENTED), and exit the C
// run-time's, which ends the process.
extern const PlatformCalls Win32Platform;

// What the program calls: Win32Platform, unless a test installed its own.
extern PlatformCalls Platform;

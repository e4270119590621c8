// The KERNEL32 calls that the Win32 file steps make to move, copy, delete
// and flush files. For tests: they put fakes here that fail one chosen call
// of a replace, or record the order of the calls and the flags passed,
// which the file system alone cannot show.
#pragma once
#include <windows.h>

struct FileStepCalls {
    BOOL(WINAPI *MoveFileA)(LPCSTR, LPCSTR);
    // Looked up at run time, so that the program imports nothing that a
    // Windows 95 KERNEL32 may lack; fails with ERROR_CALL_NOT_IMPLEMENTED
    // where there is none.
    BOOL(WINAPI *MoveFileExA)(LPCSTR, LPCSTR, DWORD);
    BOOL(WINAPI *CopyFileA)(LPCSTR, LPCSTR, BOOL);
    BOOL(WINAPI *DeleteFileA)(LPCSTR);
    BOOL(WINAPI *FlushFileBuffers)(HANDLE);
};
extern const FileStepCalls Kernel32FileSteps;
extern FileStepCalls FileSteps;  // Kernel32FileSteps unless a test replaced it

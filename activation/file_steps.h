// The file-system steps of a safe replace that stdio cannot do: plain C
// functions, one version per platform (file_steps_win32.cpp here, and a
// POSIX one for the native build of the tests).
#pragma once
#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when path names an existing file (not a directory).
int PlatformFileExists(const char *path);

// Creates a new, empty file with a name of its own in the directory of
// path and writes that name (size bytes at most) to tempPath. The name is
// a LEFTOVER_NEW name, no longer than "opengl32.dll", so it fits wherever
// path fits.
int PlatformCreateTempBeside(const char *path, char *tempPath, size_t size);

// Writes what the stream holds through to the disk, so that a power cut
// after a later rename cannot leave the new name on a file without its data.
int PlatformFlushFile(FILE *file);

// Puts replacement in the place of destination, which need not exist.
// On 1 replacement is gone; on 0 destination is unchanged and replacement
// is still there.
int PlatformReplaceFile(const char *destination, const char *replacement);

// Gives a file the name destination, which must not exist yet.
int PlatformMoveFile(const char *path, const char *destination);

// Deletes a file; 1 when it is gone.
int PlatformRemoveFile(const char *path);

// Calls visit with the name of each file in directory (which ends in a
// separator) that matches pattern, until visit returns 0. The match is
// loose (it ignores case, and on Windows also matches 8.3 aliases): visit
// checks each name itself. 0 when the directory cannot be listed.
int PlatformListFiles(const char *directory, const char *pattern, int (*visit)(const char *name, void *context),
                      void *context);

#ifdef __cplusplus
}
#endif

#ifdef _WIN32
#include <windows.h>

// For tests: the KERNEL32 calls that the Win32 file steps make to move,
// copy, delete and flush files. Tests put fakes here that fail one chosen
// call of a replace, or record the order of the calls and the flags passed,
// which the file system alone cannot show.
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
#endif

// The platform's file calls that comparing, copying and replacing driver
// files are made of: plain C functions, one version per platform
// (file_steps_win32.cpp here, and a POSIX one for the native build of the
// tests).
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// An open file of the platform; null stands for none.
typedef struct PlatformFileRecord *PlatformFile;

// 1 when path names an existing file (not a directory).
int PlatformFileExists(const char *path);

// Opens an existing file for reading, sharing it with readers and writers;
// null when it cannot be opened.
PlatformFile PlatformOpenToRead(const char *path);

// 1 when an existing file could be opened for writing as well. An
// application that has the file loaded, or open without sharing it,
// refuses that.
int PlatformCanWrite(const char *path);

// Creates a new, empty file with a name of its own in the directory of
// path, writes that name (size bytes at most) to tempPath and returns the
// file open for writing, shared with no one; null when none could be made.
// The name is a LEFTOVER_NEW name, no longer than "opengl32.dll", so it
// fits wherever path fits.
PlatformFile PlatformCreateTempBeside(const char *path, char *tempPath, size_t size);

// The size of an open file in *size (files of 2 GiB and more are not
// told); 0 when it cannot be told.
int PlatformFileSize(PlatformFile file, long *size);

// Reads or writes up to size bytes at the file's position; the number of
// bytes moved, 0 on a failure. A write moves them all unless it fails.
size_t PlatformRead(PlatformFile file, void *buffer, size_t size);
size_t PlatformWrite(PlatformFile file, const void *buffer, size_t size);

// Writes what the file holds through to the disk, so that a power cut after
// a later rename cannot leave the new name on a file without its data.
int PlatformFlushFile(PlatformFile file);

// 1 when the file was closed with nothing lost.
int PlatformCloseFile(PlatformFile file);

// Puts replacement in the place of destination, which need not exist.
// On 1 replacement is gone; on 0 destination is unchanged, replacement
// is still there, and PlatformLastError tells the cause of the step that
// failed (a read-only destination: access denied).
int PlatformReplaceFile(const char *destination, const char *replacement);

// Gives a file the name destination, which must not exist yet.
int PlatformMoveFile(const char *path, const char *destination);

// Deletes a file; 1 when it is gone.
int PlatformRemoveFile(const char *path);

// The platform's error code for the failure of the step just made
// (GetLastError on Win32, errno natively): each step that fails leaves its
// cause there, a read that ended early and a write that stopped short
// included.
unsigned long PlatformLastError(void);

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
// copy, delete and flush files, and the clock that picks the first name
// tried beside the DLL. Tests put fakes here that fail one chosen call of
// a replace, record the order of the calls and the flags passed, or choose
// the first name, which the file system alone cannot show.
struct FileStepCalls {
    BOOL(WINAPI *MoveFileA)(LPCSTR, LPCSTR);
    // Looked up at run time, so that the program imports nothing that a
    // Windows 95 KERNEL32 may lack; fails with ERROR_CALL_NOT_IMPLEMENTED
    // where there is none.
    BOOL(WINAPI *MoveFileExA)(LPCSTR, LPCSTR, DWORD);
    BOOL(WINAPI *CopyFileA)(LPCSTR, LPCSTR, BOOL);
    BOOL(WINAPI *DeleteFileA)(LPCSTR);
    BOOL(WINAPI *FlushFileBuffers)(HANDLE);
    DWORD(WINAPI *GetTickCount)(void);
};
extern const FileStepCalls Kernel32FileSteps;
extern FileStepCalls FileSteps;  // Kernel32FileSteps unless a test replaced it
#endif

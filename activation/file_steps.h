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

// A buffer for comparing and copying, freed with PlatformFree; null when
// there is no memory for it.
void *PlatformAllocate(size_t size);
void PlatformFree(void *block);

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

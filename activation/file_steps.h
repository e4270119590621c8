// The file-system steps of a safe replace that stdio cannot do: plain C
// functions, one version per platform (file_steps_win32.cpp here).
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

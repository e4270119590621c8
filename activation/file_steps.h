// The file-system steps of a safe replace that stdio cannot do: plain C
// functions, one version per platform (file_steps_win32.cpp here).
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when path names an existing file (not a directory).
int PlatformFileExists(const char *path);

// Creates a new, empty file with a name of its own in the directory of
// path and writes that name (size bytes at most) to tempPath. The name is
// no longer than "opengl32.dll", so it fits wherever path fits.
int PlatformCreateTempBeside(const char *path, char *tempPath, size_t size);

// Puts replacement in the place of destination, which need not exist.
// On 1 replacement is gone; on 0 destination is unchanged and replacement
// is still there.
int PlatformReplaceFile(const char *destination, const char *replacement);

// Deletes a file; 1 when it is gone.
int PlatformRemoveFile(const char *path);

#ifdef __cplusplus
}
#endif

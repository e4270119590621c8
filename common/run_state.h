// Process-wide run state that start-up fills and the other parts read: the
// run flags and the directories. Nothing here needs <windows.h>; the window
// and module handles live in common/win_state.h, the Windows family in
// common/os_kind.h.
#pragma once
#include <stdint.h>

#include "common/code_page.h"
#include "common/driver_types.h"

enum { PathSize = 260 };  // MAX_PATH, terminator included

struct RunFlagsRecord {
    int QuietMessages;         // 1: the shared message boxes stay hidden
    int AutoApply;             // 1: apply RequestedDriver without a window
    uint32_t RequestedDriver;  // a DriverType
};

struct AppPathsRecord {
    char InstallDir[PathSize];
    char WindowsDir[PathSize];
    char SystemDir[PathSize];
    char ProductDir[PathSize];
    // 1 when the install directory's path does not fit in InstallDir with
    // its backslash: no file there can be named. InstallDir then holds as
    // much of the path as fits, its middle shortened, for the user to read;
    // it is no directory.
    int InstallDirTooLong;
};

// The records' values at program start. RequestedDriver starts as
// DRIVER_DISABLED, which "-silent" leaves as it is.
inline constexpr RunFlagsRecord InitialRunFlags = {0, 0, DRIVER_DISABLED};
inline constexpr AppPathsRecord InitialAppPaths = {};

extern RunFlagsRecord RunFlags;
extern AppPathsRecord AppPaths;

// Ends a directory with a backslash, unless its last character is one (a
// double-byte character whose second byte is 0x5C is not). A null pointer
// and an empty text are left alone; so is a text that has no room left in
// its size bytes, which is then reported with 0.
int AppendBackslash(char *path, unsigned size = PathSize, LeadByteTest isLeadByte = IsSystemLeadByte);

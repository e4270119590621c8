// Process-wide run state that start-up owns and the other subsystems read.
// Nothing here needs <windows.h>; the window and module handles live in
// startup/win_state.h.
#pragma once
#include <stdint.h>

enum { PathSize = 260 };  // MAX_PATH, terminator included

struct RunFlagsRecord {
    int QuietMessages;         // 1: the shared message boxes stay hidden
    int AutoApply;             // 1: apply RequestedDriver without a window
    uint32_t RequestedDriver;  // a DriverType
};

struct OsKindRecord {
    int IsNT4;         // NT 4 or an older NT
    int IsNT5OrLater;  // Windows 2000, XP and later; Windows 9x has both 0
};

struct AppPathsRecord {
    char InstallDir[PathSize];
    char WindowsDir[PathSize];
    char SystemDir[PathSize];
    char ProductDir[PathSize];
};

extern RunFlagsRecord RunFlags;
extern OsKindRecord OsKind;
extern AppPathsRecord AppPaths;

// Sets OsKind from a platform id and major version as GetVersionExA reports
// them. An unknown platform leaves both flags as they were.
void ClassifyOs(uint32_t platformId, uint32_t majorVersion);

// Fills WindowsDir, SystemDir and ProductDir from what GetWindowsDirectoryA
// gave: the text it wrote and the length it returned (0 when the call
// failed, the size it needs when PathSize bytes were too few). Returns null
// when all three are filled, else the message that refuses the run.
const char *BuildAppPaths(const char *windowsDir, unsigned length);

// Ends a directory with a backslash. A null pointer and an empty text are
// left alone; so is a text that has no room left in its size bytes, which
// is then reported with 0.
int AppendBackslash(char *path, unsigned size = PathSize);

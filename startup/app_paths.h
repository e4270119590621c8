// Finding the Windows directory at start-up, and the directories AppPaths
// takes from it. The decision is portable; the call that asks Windows
// (app_paths_win32.cpp) is not.
#pragma once

// Fills WindowsDir, SystemDir and ProductDir from what GetWindowsDirectoryA
// gave: the text it wrote and the length it returned (0 when the call
// failed, the size it needs when PathSize bytes were too few). Returns null
// when all three are filled, else the message that refuses the run.
const char *BuildAppPaths(const char *windowsDir, unsigned length);

// Asks the platform for the Windows directory (GetWindowsDirectoryA) and
// fills AppPaths from it (BuildAppPaths). A directory that cannot be found
// or is too long ends the run through FatalError.
void PrepareAppPaths();

// Finding the Windows directory at start-up, for AppPaths.
#pragma once
#include <windows.h>

// GetWindowsDirectoryA, or a test's stand-in for a call that fails or
// reports a directory too long for its buffer, which Wine never does.
typedef UINT(WINAPI *WindowsDirectoryFunction)(LPSTR, UINT);

// Asks windowsDirectory for the Windows directory and fills AppPaths from
// it (BuildAppPaths). A directory that cannot be found or is too long ends
// the run through FatalError.
void PrepareAppPaths(WindowsDirectoryFunction windowsDirectory);

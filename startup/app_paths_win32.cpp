// Asking Windows for its directory at start-up, for the run's paths.
#include <windows.h>

#include "startup/app_paths.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/run_state.h"

void PrepareAppPaths()
{
    char windowsDir[PathSize] = "";
    UINT length = Platform.GetWindowsDirectoryA(windowsDir, sizeof windowsDir);
    if (const char *refusal = BuildAppPaths(windowsDir, length))
        FatalError(refusal);
}

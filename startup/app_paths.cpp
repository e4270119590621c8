#include "startup/app_paths.h"

#include "startup/messages.h"
#include "startup/run_state.h"

void PrepareAppPaths(WindowsDirectoryFunction windowsDirectory)
{
    char windowsDir[PathSize] = "";
    UINT length = windowsDirectory(windowsDir, sizeof windowsDir);
    if (const char *refusal = BuildAppPaths(windowsDir, length))
        FatalError(refusal);
}

#include "startup/run_state.h"

#include <string.h>

#include "startup/os_kind.h"
#include "startup/text_utils.h"

RunFlagsRecord RunFlags = InitialRunFlags;
AppPathsRecord AppPaths = InitialAppPaths;

static const char WindowsDirNotFound[] = "Unable to find the Windows directory";
static const char WindowsDirTooLong[] = "The Windows directory path is too long";

// A Windows directory that cannot be read, or is too long to take
// "system32\" or "kestrune\" within PathSize, leaves no safe place for the
// driver files: the run is refused rather than writing to a cut path.
const char *BuildAppPaths(const char *windowsDir, unsigned length)
{
    // A length of PathSize or more is the size the call needed; the text
    // is then not the directory.
    if (length >= PathSize)
        return WindowsDirTooLong;
    if (length == 0 || windowsDir[0] == '\0')
        return WindowsDirNotFound;
    const char *system = IsNTFamily() ? "system32\\" : "system\\";
    if (!CopyText(AppPaths.WindowsDir, PathSize, windowsDir) || !AppendBackslash(AppPaths.WindowsDir, PathSize) ||
        !JoinPath(AppPaths.SystemDir, PathSize, AppPaths.WindowsDir, system) ||
        !JoinPath(AppPaths.ProductDir, PathSize, AppPaths.WindowsDir, "kestrune\\"))
        return WindowsDirTooLong;
    return nullptr;
}

int AppendBackslash(char *path, unsigned size)
{
    if (path == nullptr || size == 0)
        return 1;
    size_t length = strnlen(path, size);
    if (length == 0 || length >= size)
        return length == 0;
    if (path[length - 1] == '\\')
        return 1;
    if (length + 1 >= size)
        return 0;
    path[length] = '\\';
    path[length + 1] = '\0';
    return 1;
}

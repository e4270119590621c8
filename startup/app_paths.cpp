// The run's directories from the Windows directory: the rule that refuses
// one too long, and the system and product directories below it.
#include "startup/app_paths.h"

#include "common/os_kind.h"
#include "common/run_state.h"
#include "common/text_utils.h"

static const char WindowsDirNotFound[] = "Unable to find the Windows directory";
static const char WindowsDirTooLong[] = "The Windows directory path is too long";

// A Windows directory that cannot be read, or is too long to take
// "system32\opengl32.dll" or "kestrune\opengl32.dll" within PathSize,
// leaves no safe place for the driver files: the run is refused rather
// than writing to a cut path, or failing every switch with a DLL that
// seems to be in use. The names a switch writes beside the DLL are no
// longer than its own.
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
    char dll[PathSize];
    if (!JoinPath(dll, sizeof dll, AppPaths.SystemDir, "opengl32.dll") ||
        !JoinPath(dll, sizeof dll, AppPaths.ProductDir, "opengl32.dll"))
        return WindowsDirTooLong;
    return nullptr;
}

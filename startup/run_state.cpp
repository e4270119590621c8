#include "startup/run_state.h"

#include <string.h>

#include "settings/settings.h"

RunFlagsRecord RunFlags = {0, 0, DRIVER_DISABLED};
OsKindRecord OsKind;
AppPathsRecord AppPaths;

void ClassifyOs(uint32_t platformId, uint32_t majorVersion)
{
    switch (platformId) {
    case 0:  // Win32s
    case 1:  // Windows 95, 98, Me
        OsKind.IsNT4 = 0;
        OsKind.IsNT5OrLater = 0;
        break;
    case 2:  // the NT family
        OsKind.IsNT4 = majorVersion <= 4;
        OsKind.IsNT5OrLater = majorVersion >= 5;
        break;
    default:
        break;
    }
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

// The run's records, RunFlags and AppPaths, and the backslash that ends
// every directory in them.
#include "common/run_state.h"

#include <string.h>

#include "common/text_utils.h"

RunFlagsRecord RunFlags = InitialRunFlags;
AppPathsRecord AppPaths = InitialAppPaths;

int AppendBackslash(char *path, unsigned size, LeadByteTest isLeadByte)
{
    if (path == nullptr || size == 0)
        return 1;
    size_t length = strnlen(path, size);
    if (length == 0 || length >= size)
        return length == 0;
    if (EndsInBackslash(path, length, isLeadByte))
        return 1;
    if (length + 1 >= size)
        return 0;
    path[length] = '\\';
    path[length + 1] = '\0';
    return 1;
}

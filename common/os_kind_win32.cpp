// Asking Windows for its version (GetVersionExA) to classify it.
#include <windows.h>

#include "common/os_kind.h"

void DetectOsKind()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);  // 148
    GetVersionExA(&info);
    ClassifyOs(info.dwPlatformId, info.dwMajorVersion);
}

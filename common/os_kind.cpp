// Classifying the Windows the program runs on from the version numbers.
#include "common/os_kind.h"

OsKindRecord OsKind = InitialOsKind;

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

int IsNTFamily()
{
    return OsKind.IsNT4 || OsKind.IsNT5OrLater;
}

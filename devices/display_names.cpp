// Display device names: the chips known to lack features, and the suffixes
// that tell devices of one name apart.
#include "devices/display_names.h"

#include <string.h>

#include "common/device_catalogue.h"
#include "common/text_utils.h"

// PCI device ids of vendor 0x1002 whose chips lack hardware features that
// full OpenGL support needs.
static const uint32_t LimitedChipVendor = 0x1002;
const uint32_t LimitedChipList1[LimitedChipList1Length] = {
    0x4742, 0x4744, 0x4749, 0x4750, 0x4751, 0x4C42, 0x4C44, 0x4C49, 0x4C50, 0x4C51,
};
const uint32_t LimitedChipList2[LimitedChipList2Length] = {
    0x4755, 0x4756, 0x4757, 0x475A, 0x4C47,
};

static const char PrimarySuffix[] = " (Primary)";
static const char SecondarySuffix[] = " (Secondary)";
static const char MultiMonitorPrefix[] = " (Multi-Monitor ";

int IsInList(const uint32_t *list, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        if (list[i] == value)
            return 1;
    }
    return 0;
}

int IsLimitedChip(uint32_t vendorId, uint32_t deviceId)
{
    if (vendorId != LimitedChipVendor)
        return 0;
    return IsInList(LimitedChipList1, deviceId, LimitedChipList1Length) ||
           IsInList(LimitedChipList2, deviceId, LimitedChipList2Length);
}

void CopyDeviceName(char *name, const char *text, size_t textSize)
{
    size_t length = text ? strnlen(text, textSize) : 0;
    if (length > DeviceNameSize - 1)
        length = DeviceNameSize - 1;
    if (length != 0)
        memcpy(name, text, length);
    name[length] = '\0';
}

// " (Multi-Monitor n)" for a monitor number n.
static void FormatMultiMonitorSuffix(char *suffix, size_t size, unsigned number)
{
    char digits[12];
    char *first = digits + sizeof digits;
    *--first = '\0';
    do {
        *--first = (char)('0' + number % 10);
        number /= 10;
    } while (number != 0);
    CopyText(suffix, size, MultiMonitorPrefix);
    AppendText(suffix, size, first);
    AppendText(suffix, size, ")");
}

void AppendDisplaySuffixes()
{
    // Counted over the plain names, before any suffix changes them.
    int secondaryCount = 0;
    int primaryIndex = 0;
    for (int i = 0; i < DeviceCatalogue.DisplayCount; ++i) {
        if (DeviceCatalogue.DisplayDevices[i].IsPrimary)
            primaryIndex = i;
        else
            ++secondaryCount;
    }
    int sameNameCount = 0;
    for (int i = 0; i < DeviceCatalogue.DisplayCount; ++i) {
        if (!DeviceCatalogue.DisplayDevices[i].IsPrimary && strcmp(DeviceCatalogue.DisplayDevices[i].Name, DeviceCatalogue.DisplayDevices[primaryIndex].Name) == 0)
            ++sameNameCount;
    }

    // A description that fills the name keeps the suffix and loses its
    // end instead: the suffix is what tells the devices apart.
    unsigned monitor = 1;
    for (int i = 0; i < DeviceCatalogue.DisplayCount; ++i) {
        char multiMonitor[32];
        const char *suffix = SecondarySuffix;
        if (DeviceCatalogue.DisplayDevices[i].IsPrimary) {
            suffix = PrimarySuffix;
        } else if (sameNameCount != 0 && secondaryCount != 1) {
            FormatMultiMonitorSuffix(multiMonitor, sizeof multiMonitor, monitor++);
            suffix = multiMonitor;
        }
        AppendSuffixKeepingIt(DeviceCatalogue.DisplayDevices[i].Name, DeviceNameSize, suffix);
    }
}

// The mappings between the Settings page's list positions, device indices,
// driver types, DirectX versions and rendering modes.
#include "devices/mappings.h"

#include "common/device_catalogue.h"
#include "settings/settings.h"

// The Settings page's driver list: DX7, DX8, DX9, then "Disable".
static const uint32_t DriverListOrder[DriverListLength] = {
    DRIVER_DX7, DRIVER_DX8, DRIVER_DX9, DRIVER_DISABLED,
};

uint32_t DriverTypeForListIndex(int position)
{
    // Unsigned, so that a list's no-selection value -1 gives DRIVER_DISABLED.
    if ((unsigned)position < DriverListLength)
        return DriverListOrder[position];
    return DRIVER_DISABLED;
}

int ListIndexForDriverType(uint32_t type)
{
    for (int i = 0; i < DriverListLength; ++i) {
        if (DriverListOrder[i] == type)
            return i;
    }
    return 0;
}

// The Settings page's software list holds every rendering device without
// IsHardware, in list order, then "OpenGL API Rendering Only". With more
// than one hardware device (DirectX 7 can report several), taking out only
// the listed one would shift a software device that follows two of them
// onto a hardware device; positions are therefore counted over all devices
// left out. The listed index counts as left out even when its flag is not
// set, so that the two stay consistent whatever the page found.
static int LeftOutOfSoftwareList(int index)
{
    if (index == DeviceCatalogue.ListedHardwareIndex)
        return 1;
    return index >= 0 && index < DeviceCatalogue.RenderCount && DeviceCatalogue.RenderDevices[index].IsHardware;
}

// The position in the software list of the device at index (for an index
// past the list, the positions go on past its software devices).
static int SoftwareListPosition(int index)
{
    int position = 0;
    for (int i = 0; i < index; ++i)
        position += !LeftOutOfSoftwareList(i);
    return position;
}

int RenderIndexForChoice(int position, int hardwareChecked)
{
    if (DeviceCatalogue.ListedHardwareIndex < 0)
        return position;
    // The hardware option names its device whatever the list holds: with
    // every device a hardware one and the product disabled, the list is
    // empty and has no selection at all.
    if (hardwareChecked)
        return DeviceCatalogue.ListedHardwareIndex;
    if (position < 0)
        return position;
    // The device at that position of the software list; past the devices
    // that are left out, the positions and indices advance together.
    int index = 0;
    for (int found = -1;; ++index) {
        if (!LeftOutOfSoftwareList(index) && ++found == position)
            return index;
    }
}

uint32_t RenderingModeFor(int index)
{
    if (Settings.CurrentDriver == DRIVER_DISABLED)
        return RENDER_NONE;
    if (index == DeviceCatalogue.ListedHardwareIndex)
        return RENDER_HARDWARE;
    int listPosition = DeviceCatalogue.ListedHardwareIndex >= 0 && index > 0 ? SoftwareListPosition(index) : index;
    return listPosition <= DeviceCatalogue.LastSoftwareEntry ? RENDER_SOFTWARE : RENDER_API_ONLY;
}

int DirectXVersionFor(uint32_t type)
{
    switch (type) {
    case DRIVER_DX7:
        return 7;
    case DRIVER_DX8:
        return 8;
    case DRIVER_DX9:
        return 9;
    default:
        return -1;
    }
}

int DisplayIndexInRange(int position, int count)
{
    // An empty list still shows its one "(Default Display Device)" entry,
    // whose record is the all-zero entry 0.
    int entries = count > 0 ? count : 1;
    if (position >= 0 && position < entries)
        return position;
    return 0;
}

#include "devices/catalogue.h"

#include <string.h>

#include "settings/settings.h"

DisplayDevice DisplayDevices[MaxDisplayDevices];
int DisplayCount;
RenderDevice RenderDevices[MaxRenderDevices];
int RenderCount;
int SelectedDisplay;
int SelectedRender;
int ListedHardwareIndex = -1;
int LastSoftwareEntry = -1;
int DisplayListDriver = -1;
int RenderListDriver = -1;

const uint32_t DriverListOrder[DriverListLength] = {
    DRIVER_DX7, DRIVER_DX8, DRIVER_DX9, DRIVER_DISABLED,
};

static const DeviceRecord EmptyRecord = {};

int GuidEqual(const GUID &a, const GUID &b)
{
    return memcmp(&a, &b, sizeof(GUID)) == 0;
}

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

int RenderIndexForChoice(int position, int hardwareChecked)
{
    if (ListedHardwareIndex < 0)
        return position;
    if (hardwareChecked)
        return ListedHardwareIndex;
    // The software list is the rendering list with the hardware entry out.
    return position >= ListedHardwareIndex ? position + 1 : position;
}

uint32_t RenderingModeFor(int index)
{
    if (Settings.CurrentDriver == DRIVER_DISABLED)
        return RENDER_NONE;
    if (index == ListedHardwareIndex)
        return RENDER_HARDWARE;
    int listPosition = (ListedHardwareIndex >= 0 && index > ListedHardwareIndex) ? index - 1 : index;
    return listPosition <= LastSoftwareEntry ? RENDER_SOFTWARE : RENDER_API_ONLY;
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

const DisplayDevice &SelectedDisplayRecord()
{
    if ((unsigned)SelectedDisplay < MaxDisplayDevices)
        return DisplayDevices[SelectedDisplay];
    return EmptyRecord;
}

const RenderDevice &SelectedRenderRecord()
{
    if ((unsigned)SelectedRender < MaxRenderDevices)
        return RenderDevices[SelectedRender];
    return EmptyRecord;
}

#include "devices/catalogue.h"

#include <string.h>

#include "devices/discovery.h"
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

int ListBuiltFor(int listDriver, uint32_t type)
{
    return listDriver != -1 && (uint32_t)listDriver == type;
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

// The Settings page's software list holds every rendering device without
// IsHardware, in list order, then "OpenGL API Rendering Only". With more
// than one hardware device (DirectX 7 can report several), taking out only
// the listed one would shift a software device that follows two of them
// onto a hardware device; positions are therefore counted over all devices
// left out. The listed index counts as left out even when its flag is not
// set, so that the two stay consistent whatever the page found.
static int LeftOutOfSoftwareList(int index)
{
    if (index == ListedHardwareIndex)
        return 1;
    return index >= 0 && index < RenderCount && RenderDevices[index].IsHardware;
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
    if (ListedHardwareIndex < 0)
        return position;
    // The hardware option names its device whatever the list holds: with
    // every device a hardware one and the product disabled, the list is
    // empty and has no selection at all.
    if (hardwareChecked)
        return ListedHardwareIndex;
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
    if (index == ListedHardwareIndex)
        return RENDER_HARDWARE;
    int listPosition = ListedHardwareIndex >= 0 && index > 0 ? SoftwareListPosition(index) : index;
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

void ResetDeviceSelection(uint32_t type)
{
    if (type != Settings.CurrentDriver) {
        Settings.CurrentDriver = type;
        // A failure has been reported and leaves its list empty; the
        // defaults are then taken from what is listed.
        EnumerateDisplayDevices();
        EnumerateRenderDevices();
    }
    Settings.CurrentDriver = type;
    if (type == DRIVER_DISABLED) {
        SelectedRender = 0;
        SelectedDisplay = 0;
        Settings.Rendering = RENDER_NONE;
        return;
    }
    Settings.DDGuid = DisplayDevices[0].Guid;
    Settings.Adapter = 0;
    SelectedDisplay = 0;

    SelectedRender = 0;
    Settings.Rendering = RENDER_SOFTWARE;
    for (int i = 0; i < RenderCount; ++i) {
        if (RenderDevices[i].IsHardware) {
            SelectedRender = i;
            Settings.Rendering = RENDER_HARDWARE;
            break;
        }
    }
    Settings.D3DGuid = RenderDevices[SelectedRender].Guid;
}

int ResolveSavedSelection()
{
    if (Settings.CurrentDriver == DRIVER_DISABLED) {
        Settings.Rendering = RENDER_NONE;
        SelectedRender = 0;
        SelectedDisplay = 0;
        return 1;
    }
    SelectedDisplay = 0;
    for (int i = 0; i < DisplayCount; ++i) {
        if (GuidEqual(DisplayDevices[i].Guid, Settings.DDGuid)) {
            SelectedDisplay = i;
            break;
        }
    }
    // The Direct3D 8/9 display entries all have a zero GUID; they are known
    // by position. A saved position that is no longer listed (an adapter
    // removed since) falls back to the first, as an unknown GUID does; the
    // saved value itself is kept, as the GUID is.
    if (Settings.CurrentDriver == DRIVER_DX8 || Settings.CurrentDriver == DRIVER_DX9)
        SelectedDisplay = Settings.Adapter < (uint32_t)DisplayCount ? (int)Settings.Adapter : 0;

    if (Settings.Rendering == RENDER_API_ONLY) {
        // The entry just past the software devices of the Settings page.
        SelectedRender = LastSoftwareEntry + 1;
        return 1;
    }
    SelectedRender = 0;
    for (int i = 0; i < RenderCount; ++i) {
        if (GuidEqual(RenderDevices[i].Guid, Settings.D3DGuid)) {
            SelectedRender = i;
            return 1;
        }
    }
    return 0;
}

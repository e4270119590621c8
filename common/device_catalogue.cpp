// The device catalogue's record, its selected entries and the recording of
// a display device as DirectDraw reports it.
#include "common/device_catalogue.h"

#include <string.h>

DeviceCatalogueRecord DeviceCatalogue = InitialDeviceCatalogue;

// Static storage keeps this valid after the two selectors return a reference to it.
static const DeviceRecord EmptyRecord = {};

int ListBuiltFor(int listDriver, uint32_t type)
{
    return listDriver != -1 && (uint32_t)listDriver == type;
}

const DisplayDevice &SelectedDisplayRecord()
{
    // The cast turns a negative index into a huge one, so one test rejects both ends: -1 becomes
    // 4294967295, which is not below 8.
    if ((unsigned)DeviceCatalogue.SelectedDisplay < MaxDisplayDevices)
        return DeviceCatalogue.DisplayDevices[DeviceCatalogue.SelectedDisplay];
    return EmptyRecord;
}

const RenderDevice &SelectedRenderRecord()
{
    if ((unsigned)DeviceCatalogue.SelectedRender < MaxRenderDevices)
        return DeviceCatalogue.RenderDevices[DeviceCatalogue.SelectedRender];
    return EmptyRecord;
}

int RecordDisplayDevice(const GUID *guid)
{
    if (DeviceCatalogue.DisplayCount >= MaxDisplayDevices)
        return 0;
    DisplayDevice &device = DeviceCatalogue.DisplayDevices[DeviceCatalogue.DisplayCount];
    device.IsPrimary = guid == nullptr;
    // The primary device writes no Guid and relies on the entry past DisplayCount still being all
    // zero.
    if (guid != nullptr)
        device.Guid = *guid;
    ++DeviceCatalogue.DisplayCount;
    return 1;
}

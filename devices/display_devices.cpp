// Building the display list for the current driver variant from DirectDraw
// or the adapter table, and naming its devices apart.
#include "devices/display_devices.h"

#include <string.h>

#include "common/device_catalogue.h"
#include "common/text_utils.h"
#include "devices/adapter_table.h"
#include "devices/d3d8_probe.h"
#include "devices/d3d9_probe.h"
#include "devices/ddraw_devices.h"
#include "devices/device_messages.h"
#include "devices/display_names.h"
#include "devices/mappings.h"
#include "settings/settings.h"

// Lists the adapters of the probe that just ran, adapter 0 as the primary.
static int ListProbedAdapters(int probed, const char *hint)
{
    if (!probed) {
        ReportDeviceFailure("Direct3D initialization failed", hint);
        return 0;
    }
    // The run-time may report more adapters than the list holds; the list
    // takes the first eight, the same ones the probe named.
    unsigned count = (unsigned)AdapterCount();
    if (count > MaxDisplayDevices)
        count = MaxDisplayDevices;
    DeviceCatalogue.DisplayCount = (int)count;
    for (int i = 0; i < DeviceCatalogue.DisplayCount; ++i)
        CopyText(DeviceCatalogue.DisplayDevices[i].Name, DeviceNameSize, AdapterName(i));
    DeviceCatalogue.DisplayDevices[0].IsPrimary = 1;
    return 1;
}

static int EnumerateDisplayDevicesDX8()
{
    return ListProbedAdapters(ProbeD3D8Adapters(), InstallDirectX8Hint);
}

static int EnumerateDisplayDevicesDX9()
{
    return ListProbedAdapters(ProbeD3D9Adapters(), InstallDirectX9Hint);
}

int EnumerateDisplayDevices(uint32_t type)
{
    if (ListBuiltFor(DeviceCatalogue.DisplayListDriver, type))
        return 1;
    // Noted before the enumeration: a failed one is not retried until the
    // driver variant changes.
    DeviceCatalogue.DisplayListDriver = (int)type;
    DeviceCatalogue.SelectedDisplay = 0;
    DeviceCatalogue.DisplayCount = 0;
    memset(DeviceCatalogue.DisplayDevices, 0, sizeof DeviceCatalogue.DisplayDevices);
    if (type == DRIVER_DISABLED)
        return 1;

    int listed = 1;
    switch (DirectXVersionFor(type)) {
    case 7:
        listed = EnumerateDisplayDevicesDX7();
        break;
    case 8:
        listed = EnumerateDisplayDevicesDX8();
        break;
    case 9:
        listed = EnumerateDisplayDevicesDX9();
        break;
    }
    if (!listed)
        return 0;
    if (DeviceCatalogue.DisplayCount == 0) {
        ReportDeviceFailure("No DirectDraw drivers found!", CheckDirectXHint);
        return 0;
    }
    if (DeviceCatalogue.DisplayCount > 1)
        AppendDisplaySuffixes();
    return 1;
}

// The display list: which path fills it for the current driver variant,
// when it is rebuilt, and the Direct3D 8/9 paths over the adapter table.
#include <string.h>

#include "devices/adapter_table.h"
#include "devices/catalogue.h"
#include "devices/discovery.h"
#include "devices/discovery_paths.h"
#include "devices/display_names.h"
#include "settings/settings.h"
#include "startup/text_utils.h"

const char CheckDirectXHint[] = "Please check DirectX control panel settings";
const char InstallDirectX7Hint[] = "Please install DirectX 7.0 or later";
const char InstallDirectX8Hint[] = "Please install DirectX 8.0 or later";
const char InstallDirectX9Hint[] = "Please install DirectX 9.0 or later";

int RecordDisplayDevice(const GUID *guid)
{
    if (DisplayCount >= MaxDisplayDevices)
        return 0;
    DisplayDevice &device = DisplayDevices[DisplayCount];
    device.IsPrimary = guid == nullptr;
    if (guid != nullptr)
        device.Guid = *guid;
    ++DisplayCount;
    return 1;
}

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
    DisplayCount = (int)count;
    for (int i = 0; i < DisplayCount; ++i)
        CopyText(DisplayDevices[i].Name, DeviceNameSize, AdapterName(i));
    DisplayDevices[0].IsPrimary = 1;
    return 1;
}

int EnumerateDisplayDevicesDX8()
{
    return ListProbedAdapters(ProbeD3D8Adapters(), InstallDirectX8Hint);
}

int EnumerateDisplayDevicesDX9()
{
    return ListProbedAdapters(ProbeD3D9Adapters(), InstallDirectX9Hint);
}

int EnumerateDisplayDevices()
{
    if (ListBuiltFor(DisplayListDriver, Settings.CurrentDriver))
        return 1;
    // Noted before the enumeration: a failed one is not retried until the
    // driver variant changes.
    DisplayListDriver = (int)Settings.CurrentDriver;
    SelectedDisplay = 0;
    DisplayCount = 0;
    memset(DisplayDevices, 0, sizeof DisplayDevices);
    if (Settings.CurrentDriver == DRIVER_DISABLED)
        return 1;

    int listed = 1;
    switch (DirectXVersionFor(Settings.CurrentDriver)) {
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
    if (DisplayCount == 0) {
        ReportDeviceFailure("No DirectDraw drivers found!", CheckDirectXHint);
        return 0;
    }
    if (DisplayCount > 1)
        AppendDisplaySuffixes();
    return 1;
}

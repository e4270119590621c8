// The DirectX 7 display list: DirectDraw's enumeration, and each device's
// identifier read from a DirectDraw object of its own.
#include "devices/ddraw_devices.h"

#include <windows.h>
#include <ddraw.h>
#include <string.h>

#include "common/device_catalogue.h"
#include "devices/ddraw_entry.h"
#include "devices/device_messages.h"
#include "devices/display_names.h"

static BOOL WINAPI DisplayEnumCallback(GUID *guid, LPSTR description, LPSTR name, LPVOID context)
{
    return RecordDisplayDevice(guid) ? DDENUMRET_OK : DDENUMRET_CANCEL;
}

static BOOL WINAPI DisplayEnumCallbackEx(GUID *guid, LPSTR description, LPSTR name, LPVOID context, HMONITOR monitor)
{
    return RecordDisplayDevice(guid) ? DDENUMRET_OK : DDENUMRET_CANCEL;
}

static int IsLimitedChipset(const DDDEVICEIDENTIFIER2 &identifier)
{
    return IsLimitedChip(identifier.dwVendorId, identifier.dwDeviceId);
}

// Names one listed device after its driver's description and flags a
// limited chip. The DirectDraw object lives only for the question.
static int IdentifyDisplayDevice(DisplayDevice &device)
{
    GUID guid = device.Guid;
    IDirectDraw7 *directDraw = nullptr;
    HRESULT result = DDrawEntryPoints.DirectDrawCreateEx(device.IsPrimary ? nullptr : &guid,
                                                         reinterpret_cast<void **>(&directDraw), IID_IDirectDraw7,
                                                         nullptr);
    if (FAILED(result) || directDraw == nullptr) {
        ReportDeviceFailure("DirectDraw initialization failed", CheckDirectXHint);
        return 0;
    }
    DDDEVICEIDENTIFIER2 identifier;
    memset(&identifier, 0, sizeof identifier);
    result = directDraw->GetDeviceIdentifier(&identifier, 0);
    directDraw->Release();
    if (FAILED(result)) {
        ReportDeviceFailure("DirectDraw device ID failed", CheckDirectXHint);
        return 0;
    }
    device.LacksFeatures = IsLimitedChipset(identifier);
    CopyDeviceName(device.Name, identifier.szDescription, sizeof identifier.szDescription);
    return 1;
}

int EnumerateDisplayDevicesDX7()
{
    HRESULT result;
    if (DDrawEntryPoints.DirectDrawEnumerateExA != nullptr)
        result = DDrawEntryPoints.DirectDrawEnumerateExA(
            DisplayEnumCallbackEx, nullptr, DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES);
    else
        result = DDrawEntryPoints.DirectDrawEnumerateA(DisplayEnumCallback, nullptr);
    if (FAILED(result)) {
        ReportDeviceFailure("DirectDraw enumeration failed", CheckDirectXHint);
        return 0;
    }
    // A failure stops at its device: those before it keep their names, the
    // rest stay listed with empty names.
    for (int i = 0; i < DeviceCatalogue.DisplayCount; ++i) {
        if (!IdentifyDisplayDevice(DeviceCatalogue.DisplayDevices[i]))
            return 0;
    }
    return 1;
}

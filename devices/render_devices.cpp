// Building the rendering list for the current driver variant: the DirectX 7
// enumeration, or the Direct3D 8/9 pseudo-devices after the probe.
#include "devices/render_devices.h"

#include <string.h>

#include "common/device_catalogue.h"
#include "common/text_utils.h"
#include "devices/adapter_table.h"
#include "devices/d3d7_devices.h"
#include "devices/d3d8_probe.h"
#include "devices/d3d9_probe.h"
#include "devices/device_messages.h"
#include "devices/mappings.h"
#include "settings/settings.h"

static const char HalDeviceName[] = "Direct3D Hardware Acceleration (HAL Driver)";
static const char RefDeviceName[] = "Direct3D Software Emulation (Reference Driver)";

// The pseudo-devices' identities, the standard values of the Direct3D 7
// device identifiers of the same names, which the driver knows them by.
static const GUID IID_IDirect3DTnLHalDevice = {
    0xF5049E78, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
static const GUID IID_IDirect3DRefDevice = {
    0x50936643, 0x13E9, 0x11D1, {0x89, 0xAA, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};

static void SetPseudoDevice(int index, int hardware)
{
    RenderDevice &device = DeviceCatalogue.RenderDevices[index];
    device.IsHardware = hardware;
    device.LacksFeatures = 0;
    CopyText(device.Name, DeviceNameSize, hardware ? HalDeviceName : RefDeviceName);
    device.Guid = hardware ? IID_IDirect3DTnLHalDevice : IID_IDirect3DRefDevice;
}

// The Direct3D 8/9 variants offer the hardware device when adapter 0 passed
// the probe's check, and the reference rasteriser always. The table the
// display enumeration filled is reused; the probe runs only when it is empty.
static int ListPseudoDevices(int (*probe)(), const char *hint)
{
    if (AdapterName(0)[0] == '\0' && !probe()) {
        ReportDeviceFailure("Direct3D initialization failed", hint);
        return 0;
    }
    if (AdapterIsHardware(0)) {
        SetPseudoDevice(0, 1);
        SetPseudoDevice(1, 0);
        DeviceCatalogue.RenderCount = 2;
    } else {
        SetPseudoDevice(0, 0);
        DeviceCatalogue.RenderCount = 1;
    }
    return 1;
}

static int EnumerateRenderDevicesDX8()
{
    return ListPseudoDevices(ProbeD3D8Adapters, InstallDirectX8Hint);
}

static int EnumerateRenderDevicesDX9()
{
    return ListPseudoDevices(ProbeD3D9Adapters, InstallDirectX9Hint);
}

int EnumerateRenderDevices(uint32_t type)
{
    if (ListBuiltFor(DeviceCatalogue.RenderListDriver, type))
        return 1;
    memset(DeviceCatalogue.RenderDevices, 0, sizeof DeviceCatalogue.RenderDevices);
    DeviceCatalogue.RenderListDriver = (int)type;
    DeviceCatalogue.RenderCount = 0;
    if (type == DRIVER_DISABLED)
        return 1;

    switch (DirectXVersionFor(type)) {
    case 7:
        return EnumerateRenderDevicesDX7();
    case 8:
        return EnumerateRenderDevicesDX8();
    case 9:
        return EnumerateRenderDevicesDX9();
    default:
        return 1;
    }
}

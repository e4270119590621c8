// The DirectX 7 rendering list: the devices IDirect3D7 enumerates on the
// selected display device, each tested for the features full OpenGL needs.
#include "devices/d3d7_devices.h"

#include <windows.h>
#include <d3d.h>

#include "common/device_catalogue.h"
#include "common/text_utils.h"
#include "devices/ddraw_entry.h"
#include "devices/device_messages.h"
#include "devices/render_caps.h"

// Opens DirectDraw on the selected display, obtains IDirect3D7 from it and lets that interface
// call back once per rendering device. The callback appends an entry to the shared catalogue, and
// the required-feature test only flags a device, which stays listed either way. The display list
// must be built and a display selected beforehand, and the DirectDraw entry points resolved. Both
// interfaces live in the catalogue rather than in locals, so that a later call can release them
// after a failure.
static int LacksRequiredFeatures(const D3DDEVICEDESC7 &device)
{
    DeviceCaps caps;
    // Of the primitive capabilities only those for triangles are passed on; the line capabilities
    // play no part in the verdict.
    caps.TextureCaps = device.dpcTriCaps.dwTextureCaps;
    caps.TextureFilterCaps = device.dpcTriCaps.dwTextureFilterCaps;
    caps.SrcBlendCaps = device.dpcTriCaps.dwSrcBlendCaps;
    caps.DestBlendCaps = device.dpcTriCaps.dwDestBlendCaps;
    caps.MaxTextureBlendStages = device.wMaxTextureBlendStages;
    caps.MaxSimultaneousTextures = device.wMaxSimultaneousTextures;
    caps.TextureOpCaps = device.dwTextureOpCaps;
    return LacksRequiredCaps(caps);
}

static HRESULT CALLBACK RenderEnumCallback(char *description, char *name, D3DDEVICEDESC7 *device, void *context)
{
    // RenderCount is both the count and the next free index: at 15 the last slot is filled, at 16
    // the enumeration is cancelled before anything is written past the array.
    if (DeviceCatalogue.RenderCount >= MaxRenderDevices)
        return D3DENUMRET_CANCEL;
    RenderDevice &entry = DeviceCatalogue.RenderDevices[DeviceCatalogue.RenderCount];
    entry.IsPrimary = 0;
    entry.Guid = device->deviceGUID;
    CopyText(entry.Name, DeviceNameSize, description);
    entry.IsHardware = (device->dwDevCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
    entry.LacksFeatures = LacksRequiredFeatures(*device);
    ++DeviceCatalogue.RenderCount;
    return D3DENUMRET_OK;
}

void ReleaseDirectXObjects()
{
    // Interfaces go in the reverse order of their creation. Nulling each pointer makes a repeated
    // call harmless, which matters because every rebuild starts with one.
    if (DeviceCatalogue.Direct3DInterface != nullptr) {
        DeviceCatalogue.Direct3DInterface->Release();
        DeviceCatalogue.Direct3DInterface = nullptr;
    }
    if (DeviceCatalogue.DirectDrawInterface != nullptr) {
        DeviceCatalogue.DirectDrawInterface->Release();
        DeviceCatalogue.DirectDrawInterface = nullptr;
    }
}

int EnumerateRenderDevicesDX7()
{
    // Objects an earlier failed rebuild left held are given back before new
    // ones take their place.
    ReleaseDirectXObjects();
    // With no display device listed there is nothing to open: the display
    // enumeration has already said why, and a zero GUID names no device.
    if (DeviceCatalogue.DisplayCount == 0)
        return 0;

    const DisplayDevice &display = SelectedDisplayRecord();
    // DirectDrawCreateEx takes a non-const GUID pointer, hence the local copy. The primary display
    // is asked for with null instead.
    GUID guid = display.Guid;
    HRESULT result = DDrawEntryPoints.DirectDrawCreateEx(display.IsPrimary ? nullptr : &guid,
                                                         reinterpret_cast<void **>(&DeviceCatalogue.DirectDrawInterface),
                                                         IID_IDirectDraw7, nullptr);
    if (FAILED(result) || DeviceCatalogue.DirectDrawInterface == nullptr) {
        // Whatever a failed call left in the pointer is dropped, so that ReleaseDirectXObjects
        // never calls Release through it.
        DeviceCatalogue.DirectDrawInterface = nullptr;
        ReportDeviceFailure("DirectDraw initialization failed", InstallDirectX7Hint);
        return 0;
    }
    result = DeviceCatalogue.DirectDrawInterface->QueryInterface(IID_IDirect3D7, reinterpret_cast<void **>(&DeviceCatalogue.Direct3DInterface));
    if (FAILED(result) || DeviceCatalogue.Direct3DInterface == nullptr) {
        DeviceCatalogue.Direct3DInterface = nullptr;
        ReportDeviceFailure("Direct3D initialization failed", InstallDirectX7Hint);
        return 0;
    }
    if (FAILED(DeviceCatalogue.Direct3DInterface->EnumDevices(RenderEnumCallback, nullptr))) {
        ReportDeviceFailure("Direct3D enumeration failed", CheckDirectXHint);
        return 0;
    }
    // EnumDevices can succeed without reporting a device, so an empty list is tested for
    // separately and counts as a failure.
    if (DeviceCatalogue.RenderCount == 0) {
        ReportDeviceFailure("No Direct3D drivers found", CheckDirectXHint);
        return 0;
    }
    ReleaseDirectXObjects();
    return 1;
}

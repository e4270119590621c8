// Preparing what start-up leaves before the configuration window opens:
// resources, owner window and device lists.
#include "support/sheet_setup.h"

#include <commctrl.h>

#include "common/win_state.h"
#include "settings/settings.h"
#include "support/direct3d_guids.h"
#include "ui/sheet_state.h"

// Fills the global device catalogue, settings and sheet state with made-up devices, so that the
// configuration window can open without real enumeration. AddDisplay and AddRender append to their
// lists through AddRecord, and ListDirect3DDevices combines them into a typical setup that ends in
// UseDriver. PrepareSheetOwner separately supplies the module and the owner window.
GUID SomeGuid(unsigned number)
{
    GUID guid = {0x6B737400u + number, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, (unsigned char)number}};
    return guid;
}

// Both lists have one record layout; each leaves the flag it does not use 0.
static DeviceRecord &AddRecord(DeviceRecord *list, int *count, const char *name, const GUID &guid,
                               int lacksFeatures)
{
    DeviceRecord &device = list[(*count)++];
    device.LacksFeatures = lacksFeatures;
    // Copies at most DeviceNameSize - 1 characters and always terminates, so a longer name is cut.
    lstrcpynA(device.Name, name, DeviceNameSize);
    device.Guid = guid;
    return device;
}

void AddDisplay(const char *name, int isPrimary, const GUID &guid, int lacksFeatures)
{
    AddRecord(DeviceCatalogue.DisplayDevices, &DeviceCatalogue.DisplayCount, name, guid, lacksFeatures).IsPrimary = isPrimary;
}

void AddRender(const char *name, int isHardware, const GUID &guid, int lacksFeatures)
{
    AddRecord(DeviceCatalogue.RenderDevices, &DeviceCatalogue.RenderCount, name, guid, lacksFeatures).IsHardware = isHardware;
}

void ListDirect3DDevices(uint32_t driver)
{
    AddDisplay(driver == DRIVER_DX8 ? "NVIDIA GeForce GTX 470 (DX8) " : "NVIDIA GeForce GTX 470 (DX9) ", 1);
    AddRender("Direct3D Hardware Acceleration (HAL Driver)", 1, TnLHalGuid);
    AddRender("Direct3D Software Emulation (Reference Driver)", 0, ReferenceGuid);
    // Matches the hardware entry added above, so the selected device is one that the list
    // contains.
    Settings.D3DGuid = TnLHalGuid;
    Settings.Rendering = RENDER_HARDWARE;
    UseDriver(driver);
}

void UseDriver(uint32_t driver)
{
    Settings.CurrentDriver = driver;
    // Both lists are marked as belonging to this driver, in step with the current driver setting;
    // their entries are left as they are.
    DeviceCatalogue.DisplayListDriver = (int)driver;
    DeviceCatalogue.RenderListDriver = (int)driver;
    SheetState.DriverEnabled = driver >= DRIVER_DX7 && driver <= DRIVER_DX9;
}

int PrepareSheetOwner()
{
    InitCommonControls();
    ResourceModule = GetModuleHandleA(nullptr);
    // A popup of zero size without WS_VISIBLE, so it can own the sheet without being seen.
    // ResourceModule must be set before this call, which passes it on.
    InstanceWindow = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "KSTCPL", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     ResourceModule, nullptr);
    return InstanceWindow != nullptr;
}

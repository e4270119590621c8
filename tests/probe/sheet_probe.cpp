// Scenarios that open the real configuration window in a process of their
// own: for what ends the process, for runs whose DirectX libraries the
// test disables through the environment, and for screenshots.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "devices/catalogue.h"
#include "probe/probe.h"
#include "settings/settings.h"
#include "startup/run_state.h"
#include "startup/text_utils.h"
#include "startup/win_state.h"
#include "support/sheet_driver.h"

static const GUID TnLHal = {0xF5049E78, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
static const GUID Reference = {0x50936643, 0x13E9, 0x11D1, {0x89, 0xAA, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};

static void AddDevice(DeviceRecord *list, int *count, const char *name, int primary, int hardware,
                      const GUID &guid)
{
    DeviceRecord &device = list[(*count)++];
    device.IsPrimary = primary;
    device.IsHardware = hardware;
    CopyText(device.Name, DeviceNameSize, name);
    device.Guid = guid;
}

// The state start-up leaves before the window opens: the lists of a
// Direct3D variant as Wine reports them, built for driver, and the
// program's own module and owner window.
static void PrepareSheet(uint32_t driver)
{
    InitCommonControls();
    ResourceModule = GetModuleHandleA(nullptr);
    InstanceWindow = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "KSTCPL", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     ResourceModule, nullptr);
    Settings.FirstTime = 0;
    Settings.CurrentDriver = driver;
    Settings.Rendering = RENDER_HARDWARE;
    Settings.D3DGuid = TnLHal;
    AddDevice(DisplayDevices, &DisplayCount,
              driver == DRIVER_DX8 ? "NVIDIA GeForce GTX 470 (DX8) " : "NVIDIA GeForce GTX 470 (DX9) ", 1, 0,
              GUID());
    AddDevice(RenderDevices, &RenderCount, "Direct3D Hardware Acceleration (HAL Driver)", 0, 1, TnLHal);
    AddDevice(RenderDevices, &RenderCount, "Direct3D Software Emulation (Reference Driver)", 0, 0, Reference);
    DisplayListDriver = RenderListDriver = (int)driver;
    DriverEnabled = 1;
}

// The sheet on page argv[0] (0 Main, 1 Advanced, 2 About) for a
// screenshot. Once the page is drawn, the sheet's screen rectangle
// ("left top width height") goes into the file argv[1]; the sheet closes
// when that file is deleted again, or after a minute.
KST_PROBE(ShowSheet)
{
    if (argc < 2)
        return 2;
    PrepareSheet(DRIVER_DX9);
    Settings.Logging = 1;
    Settings.DebugLevel = 1;
    int page = atoi(argv[0]);
    const char *rectFile = argv[1];
    SheetDriver::Run([&](SheetDriver &sheet) {
        sheet.ShowPage(page);
        UpdateWindow(sheet.Sheet());
        sheet.Flush();
        RECT rect;
        GetWindowRect(sheet.Sheet(), &rect);
        FILE *file = fopen(rectFile, "w");
        if (!file)
            return;
        fprintf(file, "%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        fclose(file);
        for (int waited = 0; waited < 60000 && GetFileAttributesA(rectFile) != INVALID_FILE_ATTRIBUTES;
             waited += 100)
            Sleep(100);
    });
    return 0;
}

#include "support/sheet_test.h"

#include <string.h>

#include "devices/ddraw_entry.h"
#include "devices/discovery.h"
#include "startup/run_state.h"
#include "support/display_keys.h"
#include "startup/win_state.h"
#include "ui/property_sheet.h"

GUID SomeGuid(unsigned number)
{
    GUID guid = {0x6B737400u + number, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, (unsigned char)number}};
    return guid;
}

void SheetTest::SetUp()
{
    ProgramTest::SetUp();
    boxes_ = new BoxCatcher;
    boxesTaken_ = 0;

    // Device discovery as start-up prepares it, for the driver changes.
    ASSERT_TRUE(CopyDisplayKeysIntoIsolatedMachine());
    ASSERT_EQ(nullptr, LoadDDrawEntryPoints());
    InitCommonControls();
    ResourceModule = GetModuleHandleA(nullptr);
    InstanceWindow = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "KSTCPL", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     ResourceModule, nullptr);
    ASSERT_NE(nullptr, InstanceWindow);

    CreateDirectoryA(InstallDir().c_str(), nullptr);
    CreateDirectoryA(SystemDir().c_str(), nullptr);
    lstrcpyA(AppPaths.InstallDir, InstallDir().c_str());
    lstrcpyA(AppPaths.SystemDir, SystemDir().c_str());
    GetWindowsDirectoryA(AppPaths.WindowsDir, PathSize);
    AppendBackslash(AppPaths.WindowsDir);
    static const char *const files[] = {"opengl32.ms", "opengl32.dx7", "opengl32.dx8", "opengl32.dx9"};
    for (uint32_t driver = 0; driver < 4; ++driver)
        ASSERT_TRUE(WriteBytes(InstallDir() + files[driver], VariantBytes(driver)));

    // The settings as loaded from an earlier run.
    Settings.FirstTime = 0;
}

void SheetTest::TearDown()
{
    std::vector<BoxCall> calls = boxes_->Calls();
    for (size_t i = boxesTaken_; i < calls.size(); ++i)
        ADD_FAILURE() << "unexpected box \"" << calls[i].Caption << "\": " << calls[i].Text;
    delete boxes_;
    boxes_ = nullptr;
    if (InstanceWindow)
        DestroyWindow(InstanceWindow);
    ReleaseDirectXObjects();
    FreeDDrawEntryPoints();
    ProgramTest::TearDown();
}

std::vector<BoxCall> SheetTest::TakeBoxes()
{
    std::vector<BoxCall> calls = boxes_->Calls();
    std::vector<BoxCall> taken(calls.begin() + boxesTaken_, calls.end());
    boxesTaken_ = calls.size();
    return taken;
}

std::string SheetTest::VariantBytes(uint32_t driver)
{
    static const char *const contents[] = {"system OpenGL", "driver for DX7", "driver for DX8", "driver for DX9"};
    return std::string("MZ ") + contents[driver];
}

void AddDisplay(const char *name, int isPrimary, const GUID &guid, int lacksFeatures)
{
    DisplayDevice &device = DisplayDevices[DisplayCount++];
    device.IsPrimary = isPrimary;
    device.LacksFeatures = lacksFeatures;
    lstrcpynA(device.Name, name, DeviceNameSize);
    device.Guid = guid;
}

void AddRender(const char *name, int isHardware, const GUID &guid, int lacksFeatures)
{
    RenderDevice &device = RenderDevices[RenderCount++];
    device.IsHardware = isHardware;
    device.LacksFeatures = lacksFeatures;
    lstrcpynA(device.Name, name, DeviceNameSize);
    device.Guid = guid;
}

void ListDirect3DDevices(uint32_t driver)
{
    AddDisplay(driver == DRIVER_DX8 ? "NVIDIA GeForce GTX 470 (DX8) " : "NVIDIA GeForce GTX 470 (DX9) ", 1);
    AddRender("Direct3D Hardware Acceleration (HAL Driver)", 1, TnLHalGuid);
    AddRender("Direct3D Software Emulation (Reference Driver)", 0, ReferenceGuid);
    Settings.D3DGuid = TnLHalGuid;
    Settings.Rendering = RENDER_HARDWARE;
    UseDriver(driver);
}

void UseDriver(uint32_t driver)
{
    Settings.CurrentDriver = driver;
    DisplayListDriver = (int)driver;
    RenderListDriver = (int)driver;
    DriverEnabled = driver >= DRIVER_DX7 && driver <= DRIVER_DX9;
}

RegValue SheetTest::Stored(const char *name)
{
    return ReadValue(HKEY_LOCAL_MACHINE, SettingsKeyPath, name);
}

bool SheetTest::AnythingStored()
{
    return KeyExists(HKEY_LOCAL_MACHINE, SettingsKeyPath) || KeyExists(HKEY_CURRENT_USER, SettingsKeyPath);
}

std::string SheetTest::Note(int id)
{
    char text[1024] = "";
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

#include "support/sheet_test.h"

#include <string.h>

#include "devices/ddraw_entry.h"
#include "devices/discovery.h"
#include "startup/run_state.h"
#include "support/display_keys.h"
#include "startup/win_state.h"
#include "ui/property_sheet.h"

void SheetTest::SetUp()
{
    ProgramTest::SetUp();
    boxes_ = new BoxCatcher;
    boxesTaken_ = 0;

    // Device discovery as start-up prepares it, for the driver changes.
    ASSERT_TRUE(CopyDisplayKeysIntoIsolatedMachine());
    ASSERT_EQ(nullptr, LoadDDrawEntryPoints());
    ASSERT_TRUE(PrepareSheetOwner());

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

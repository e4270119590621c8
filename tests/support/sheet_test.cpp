// The base fixture of the tests that open the real configuration window and
// drive it by messages.
#include "support/sheet_test.h"

#include <string.h>

#include "common/run_state.h"
#include "common/win_state.h"
#include "devices/d3d7_devices.h"
#include "devices/ddraw_entry.h"
#include "support/display_keys.h"
#include "ui/sheet_state.h"

// A test runs between a set-up that isolates the registry, loads the DirectDraw entry points and
// prepares the owner window and a scratch install, and a tear-down that undoes this. A box catcher
// is in place for all of it. boxesTaken_ counts how many of the catcher's calls the test has
// claimed through TakeBoxes, and TearDown reports the later ones as failures.
void SheetTest::SetUp()
{
    ProgramTest::SetUp();
    boxes_ = new BoxCatcher;
    boxesTaken_ = 0;

    // Device discovery as start-up prepares it, for the driver changes.
    ASSERT_TRUE(CopyDisplayKeysIntoIsolatedMachine());
    ASSERT_EQ(nullptr, LoadDDrawEntryPoints());
    ASSERT_TRUE(PrepareSheetOwner());

    ASSERT_TRUE(MakeScratchInstall(scratch()->Path()));
    ASSERT_TRUE(UseScratchInstall(scratch()->Path()));
    GetWindowsDirectoryA(AppPaths.WindowsDir, PathSize);
    AppendBackslash(AppPaths.WindowsDir);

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
    // GoogleTest runs TearDown even when an assertion stopped SetUp, so the window may not have
    // been made.
    if (InstanceWindow)
        DestroyWindow(InstanceWindow);
    ReleaseDirectXObjects();
    FreeDDrawEntryPoints();
    ProgramTest::TearDown();
}

std::vector<BoxCall> SheetTest::TakeBoxes()
{
    std::vector<BoxCall> calls = boxes_->Calls();
    // With three boxes shown and one already taken, this copies the last two and the mark moves to
    // three.
    std::vector<BoxCall> taken(calls.begin() + boxesTaken_, calls.end());
    boxesTaken_ = calls.size();
    return taken;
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
    // Starts empty, so an id without a string gives "".
    char text[1024] = "";
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

// The base of tests that open the real configuration window: the program's
// resources and owner window as start-up leaves them, an install directory
// with the four driver files, a system directory that receives the active
// "opengl32.dll", and device lists filled the way discovery fills them.
#pragma once
#include <windows.h>

#include <string>

#include "common/device_catalogue.h"
#include "settings/settings.h"
#include "support/box_catcher.h"
#include "support/direct3d_guids.h"
#include "support/isolation.h"
#include "support/program_test.h"
#include "support/sheet_driver.h"
#include "support/sheet_setup.h"

class SheetTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    int RunSheet(const std::function<void(SheetDriver &)> &script) { return SheetDriver::Run(script); }

    std::string InstallDir() const { return scratch()->Path() + "install\\"; }
    std::string SystemDir() const { return scratch()->Path() + "system\\"; }
    std::string ActiveDll() const { return ReadBytes(SystemDir() + "opengl32.dll"); }
    bool ActiveDllExists() const { return PathExists(SystemDir() + "opengl32.dll"); }

    // A settings value as saved under HKEY_LOCAL_MACHINE.
    static RegValue Stored(const char *name);
    static DWORD StoredDword(const char *name) { return AsDword(Stored(name)); }
    static bool AnythingStored();
    static std::string Note(int id);

    // The boxes shown so far; a test that expects boxes takes them, and any
    // box not taken fails the test when it ends.
    std::vector<BoxCall> TakeBoxes();

    // Only ProgramTest's members are const-callable; these wrap them.
    ScratchDir *scratch() const { return const_cast<SheetTest *>(this)->ProgramTest::scratch(); }

private:
    // Every box is read and dismissed, so that none can stop a test.
    BoxCatcher *boxes_ = nullptr;
    size_t boxesTaken_ = 0;
};

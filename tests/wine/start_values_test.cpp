// The values the device catalogue and the configuration window's state
// start from, read from a fresh process: the tests in this one reset
// them between tests, which would only show the reset.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/process.h"
#include "support/program_test.h"

TEST(StartValues, AreThoseTheProgramStartsFrom)
{
    ScratchDir scratch;
    std::string report = scratch / "values.txt";
    ChildRun run = RunProbe("StartValues", "\"" + report + "\"");
    ASSERT_TRUE(run.Started);
    ASSERT_EQ(0u, run.ExitCode);
    std::map<std::string, long> values;
    std::istringstream lines(ReadBytes(report));
    std::string name;
    long value = 0;
    while (lines >> name >> value)
        values[name] = value;

    // Arrays count their bytes that are not zero; handles and interfaces
    // are 1 when set.
    const std::pair<const char *, long> expected[] = {
        // The catalogue: empty, nothing built yet, nothing listed.
        {"DisplayDevices", 0},
        {"DisplayCount", 0},
        {"RenderDevices", 0},
        {"RenderCount", 0},
        {"SelectedDisplay", 0},
        {"SelectedRender", 0},
        {"ListedHardwareIndex", -1},
        {"LastSoftwareEntry", -1},
        {"DisplayListDriver", -1},
        {"RenderListDriver", -1},
        {"DirectDrawInterface", 0},
        {"Direct3DInterface", 0},
        // The configuration window: no window yet, nothing changed or
        // saved, the sheet still to be centred.
        {"SheetWindow", 0},
        {"CurrentPageIndex", 0},
        {"SettingsPageWindow", 0},
        {"AdvancedPageWindow", 0},
        {"PagesDirty", 0},
        {"SettingsSaved", 0},
        {"CenterPending", 1},
        {"DriverEnabled", 0},
        // The Settings page has met no device of either kind.
        {"NoHardwareDevice", 1},
        {"NoSoftwareDevice", 1},
    };
    for (const auto &start : expected) {
        auto found = values.find(start.first);
        if (found == values.end())
            ADD_FAILURE() << start.first << " not reported";
        else
            EXPECT_EQ(start.second, found->second) << start.first;
    }
}

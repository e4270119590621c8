// The start of a run in-process, against Wine's registry, files and
// DirectX: every registry value it writes and every step it takes on a
// driver file comes while it holds the runs' turn, and the turn is free
// again once the start is over.
#include "common/os_kind.h"
#include "common/run_state.h"
#include "startup/run_start.h"
#include "support/sheet_test.h"
#include "support/turn_watch.h"

struct StartCase {
    const char *What;
    int AutoApply;
    uint32_t Requested;
    bool FirstStart;
    uint32_t Activated;  // the variant then in place
};
void PrintTo(const StartCase &c, std::ostream *out)
{
    *out << c.What;
}

class RunStart : public SheetTest, public ::testing::WithParamInterface<StartCase> {};
KST_VERSION_FIXTURE(RunStartOnWin98, RunStart, "win98");

TEST_P(RunStartOnWin98, WritesAndSwitchesOnlyInItsTurn)
{
    const StartCase &c = GetParam();
    DetectOsKind();
    Settings = DefaultSettings;
    WriteString(HKEY_LOCAL_MACHINE, SettingsKeyPath, "InstallLocation", InstallDir());
    if (!c.FirstStart) {
        WriteDword(HKEY_LOCAL_MACHINE, SettingsKeyPath, "FirstTime", 0);
        WriteDword(HKEY_LOCAL_MACHINE, SettingsKeyPath, "CurrentDriver", DRIVER_DX7);
    }
    RunFlags = {c.AutoApply, c.AutoApply, c.Requested};

    TurnWatch watch;
    RunStartRecord start;
    StartRun(&start);
    EXPECT_FALSE(start.HandedOver);
    EXPECT_TRUE(start.Activated);
    EXPECT_EQ(VariantBytes(c.Activated), ActiveDll());

    std::vector<std::string> steps = watch.Steps();
    int registry = 0, files = 0;
    for (const std::string &step : steps)
        (step.compare(0, 9, "registry ") == 0 ? registry : files) += 1;
    EXPECT_GT(registry, 0) << "the run saved nothing";
    EXPECT_GT(files, 0) << "the run put no DLL in place";
    EXPECT_EQ(std::vector<std::string>(), watch.StepsOutsideTheTurn()) << "of " << steps.size() << " steps";
    EXPECT_FALSE(TurnHeldForOthers()) << "the turn is given back";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunStartOnWin98,
    ::testing::Values(StartCase{"a first \"-default\" run", 1, DRIVER_DISABLED, true, DRIVER_DISABLED},
                      StartCase{"a later \"-dx9\" run", 1, DRIVER_DX9, false, DRIVER_DX9},
                      StartCase{"a first interactive run", 0, DRIVER_DISABLED, true, DRIVER_DX8}));

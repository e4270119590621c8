// Every platform call that a switch or a save makes, failed once with the
// error the platform gives for it, and each one in turn the point where the
// run is killed, on Windows 98 and XP: a silent "-dx9" over DirectX 8, a
// "-default" over DirectX 9, a first "-dx9" on a machine without settings,
// and an OK on Main that chooses DirectX 9. After each faulted run the DLL
// in place is a whole file, the old one or one the run put in place (on
// Windows 9x a kill between the two renames may leave none, the old one
// moved aside for the next run to put back); a run that ends with 0 has its
// variant in place and its choice saved in the machine's key; no box is
// shown while the run holds its turn. The next run without faults then
// leaves the machine in agreement: the DLL in place is the one the saved
// "CurrentDriver" names (with the redirection to match on XP), the user's
// copy of the settings names the same, and nothing of the program's is
// left beside the DLL.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "common/driver_types.h"
#include "faults/faulted_runs.h"
#include "settings/settings.h"

namespace {

struct Scenario {
    const char *Name;
    const char *Before;  // the run that prepares the machine; null: a machine without settings
    const char *Arguments;
    uint32_t Requested;
    bool OkOnMain;  // an interactive run with no arguments: the Main page chooses Requested, then OK
    FaultMode Only;  // FAULT_NONE: the calls failed, then the run killed at each; else that walk alone
};
void PrintTo(const Scenario &scenario, std::ostream *out)
{
    *out << scenario.Name;
}

// The window's runs take the longest (a window for each): its two walks
// are tests of their own.
const Scenario Scenarios[] = {
    {"a later -dx9 over DirectX 8", "-dx8", "-dx9", DRIVER_DX9, false, FAULT_NONE},
    {"a later -default over DirectX 9", "-dx9", "-default", DRIVER_DISABLED, false, FAULT_NONE},
    {"a first -dx9", nullptr, "-dx9", DRIVER_DX9, false, FAULT_NONE},
    {"an OK on Main choosing DirectX 9, each call failed", "-dx8", "", DRIVER_DX9, true, FAULT_FAIL},
    {"an OK on Main choosing DirectX 9, killed at each call", "-dx8", "", DRIVER_DX9, true, FAULT_KILL},
};

const int DirectX9Entry = 2;  // of the Main page's driver list

}  // namespace

class FaultWalk : public FaultedRuns, public ::testing::WithParamInterface<Scenario> {
protected:
    // A run of the scenario: its window, when it has one, driven to OK with
    // DirectX 9 chosen on Main, the calls counted from the OK on.
    FaultedRun RunScenario(FaultPlan plan)
    {
        const Scenario &scenario = GetParam();
        return scenario.OkOnMain ? RunOkOnMain(DirectX9Entry, plan) : Run(scenario.Arguments, plan);
    }

    // The calls the scenario makes when nothing fails; it ends in agreement.
    std::vector<std::string> CountCalls(const Machine &before)
    {
        FaultedRun run = RunScenario(FaultPlan());
        EXPECT_TRUE(run.Ended);
        EXPECT_EQ(0u, run.ExitCode) << "the scenario without faults";
        EXPECT_TRUE(run.Boxes.empty()) << run.Boxes.size() << " boxes, the first " << run.Boxes[0].Text;
        EXPECT_EQ(GetParam().Requested, SavedDriver());
        ExpectAgreement("without faults", true);
        Restore(before);
        return run.Calls;
    }

    // What every faulted run must leave, whatever call failed or where it
    // was killed: no hang, no box in its turn, a whole DLL in place.
    void ExpectWholeDll(const Machine &before, const FaultedRun &run, const std::string &when)
    {
        ASSERT_TRUE(run.Ended) << when << ": the run did not end";
        for (const FaultBox &box : run.Boxes)
            EXPECT_FALSE(box.InTurn) << when << ": \"" << box.Text << "\" shown while the run held its turn";
        auto old = before.Files.find("opengl32.dll");
        std::string oldDll = old == before.Files.end() ? "" : old->second;
        if (!DllExists()) {
            // Only a kill between the two renames of Windows 9x, which
            // leaves the old DLL moved aside.
            bool asideKept = false;
            for (const std::string &name : ListDir(destination_))
                asideKept = asideKept || (name != "opengl32.dll" && ReadBytes(destination_ + name) == oldDll);
            EXPECT_TRUE(oldDll.empty() || (run.Killed && !nt_ && asideKept))
                << when << ": the DLL is gone, and no moved-aside copy of it is left";
            return;
        }
        std::string dll = Dll();
        bool whole = dll == oldDll || dll == DllFor(GetParam().Requested, before);
        EXPECT_TRUE(whole) << when << ": opengl32.dll of " << dll.size() << " bytes is no whole variant";
    }

    // A run that ends with 0 did what it was asked: its variant in place
    // and its choice saved in the machine's key. A window's OK ends with 0
    // also when it said "Unable to save settings", or when its save went
    // to the user's key alone, which this user's runs read first.
    void ExpectZeroOnlyWhenDone(const Machine &before, const FaultedRun &run, const std::string &when)
    {
        const Scenario &scenario = GetParam();
        if (run.Killed || run.ExitCode != 0)
            return;
        EXPECT_EQ(DllFor(scenario.Requested, before), Dll()) << when << ": exit code 0 without the switch";
        if (nt_)
            EXPECT_EQ(scenario.Requested != DRIVER_DISABLED ? 1u : 0u, Redirection())
                << when << ": exit code 0 without the redirection asked for";
        bool told = false;
        for (const FaultBox &box : run.Boxes)
            told = told || box.Text == "Unable to save settings";
        bool forThisUser = KeyExists(HKEY_CURRENT_USER, SettingsKeyPath) && ReadChoice() == scenario.Requested;
        if (!(scenario.OkOnMain && (told || forThisUser)))
            EXPECT_EQ(scenario.Requested, SavedDriver()) << when << ": exit code 0 without the choice saved";
    }

    // The next run after a faulted one, without faults: the scenario's own
    // switch, another switch, or an interactive start that is cancelled,
    // which saves nothing.
    void NextRunPutsThingsRight(int kind, const std::string &when)
    {
        const Scenario &scenario = GetParam();
        FaultedRun next;
        switch (kind) {
        case 1:
            next = Run("-dx8");
            break;
        case 2:
            next = RunAndCancel();
            break;
        default:
            next = Run(scenario.OkOnMain ? "-dx9" : scenario.Arguments);
            break;
        }
        ASSERT_TRUE(next.Ended) << when << ", the next run";
        EXPECT_EQ(0u, next.ExitCode) << when << ", the next run";
        EXPECT_EQ(0, next.LeftOpen) << when << ", the next run left handles open";
        ExpectAgreement(when + ", after the next run", kind != 2);
    }

    // Each call failed once, then the run killed at each, from the same
    // machine every time; each faulted run followed by a run without
    // faults. Runs are deterministic: from a machine that an earlier
    // faulted run left just the same, the next run has shown what it does
    // already, and is not made again.
    void Walk()
    {
        Machine before = Prepare(GetParam().Before);
        const std::string beforeBytes = before.Bytes();
        std::vector<std::string> calls = CountCalls(before);
        ASSERT_GT(calls.size(), 20u) << "the calls were not counted";
        std::set<std::string> seen;
        int nextRuns = 0;
        for (FaultMode mode : {FAULT_FAIL, FAULT_KILL}) {
            if (GetParam().Only != FAULT_NONE && mode != GetParam().Only)
                continue;
            for (int target = 1; target <= (int)calls.size(); ++target) {
                std::string when = std::string(mode == FAULT_FAIL ? "failing" : "killed at") + " call " +
                                   std::to_string(target) + " of " + std::to_string(calls.size()) + ", " +
                                   calls[target - 1];
                FaultedRun run = RunScenario({mode, target});
                ASSERT_EQ(mode == FAULT_KILL, run.Killed) << when << ": the run took another road";
                ExpectWholeDll(before, run, when);
                if (mode == FAULT_FAIL)
                    ExpectZeroOnlyWhenDone(before, run, when);
                std::string left = Capture().Bytes();
                bool next = seen.insert(left).second;
                if (next)
                    NextRunPutsThingsRight(nextRuns++ % 3, when);
                if (HasFailure())
                    return;
                if (next || left != beforeBytes)
                    Restore(before);
            }
        }
        RecordProperty("FaultedRuns", (GetParam().Only == FAULT_NONE ? 2 : 1) * (int)calls.size());
        RecordProperty("NextRuns", nextRuns);
    }
};
KST_VERSION_FIXTURE(FaultWalkOnWin98, FaultWalk, "win98");
KST_VERSION_FIXTURE(FaultWalkOnWinXP, FaultWalk, "winxp");

TEST_P(FaultWalkOnWin98, EachCall)
{
    Walk();
}
TEST_P(FaultWalkOnWinXP, EachCall)
{
    Walk();
}

static std::string ScenarioName(const ::testing::TestParamInfo<Scenario> &info)
{
    static const char *const Names[] = {"LaterDx9", "LaterDefault", "FirstDx9", "OkOnMainFailed", "OkOnMainKilled"};
    return Names[info.index];
}
INSTANTIATE_TEST_SUITE_P(Runs, FaultWalkOnWin98, ::testing::ValuesIn(Scenarios), ScenarioName);
INSTANTIATE_TEST_SUITE_P(Runs, FaultWalkOnWinXP, ::testing::ValuesIn(Scenarios), ScenarioName);

// Every platform call a run makes through the table of the platform's
// calls, on Windows 98 and XP, in turn: failed once with the error the
// platform gives for it; failed from there on with every later call of
// its kind on the same object (a disk that stays full, a key that stays
// locked, a helper that refuses every request); and the point where the
// run is killed. The runs: a silent "-dx9" over DirectX 8, a "-default"
// over DirectX 9, a first "-dx9" on a machine without settings, a first
// interactive start whose window is then closed, and an OK on Main that
// chooses DirectX 9. After each faulted run the DLL in place is a whole
// file, the old one or one the run put in place (on Windows 9x a kill
// between the two renames may leave none, the old one moved aside for the
// next run to put back); a silent run that ends with 0 has its variant in
// place and every value saved in the machine's key; no box is shown while
// the run holds its turn; and a run that ended leaves the machine in
// agreement (the DLL in place is the one the saved "CurrentDriver" names,
// with the redirection to match on XP, the user's copy names the same),
// but where it says it could not. The next run without faults then leaves
// the machine in agreement, with nothing of the program's beside the DLL.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/driver_types.h"
#include "faults/faulted_runs.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "ui/page_table.h"

namespace {

// How a scenario's run is made.
enum RunKind {
    SILENT_RUN,    // with its arguments, without a window
    FIRST_WINDOW,  // an interactive start on a machine without settings, its window closed at once
    OK_ON_MAIN,    // an interactive start whose Main page chooses Requested, then OK
};

struct Scenario {
    const char *Name;
    const char *Before;  // the run that prepares the machine; null: a machine without settings
    RunKind Kind;
    const char *Arguments;
    uint32_t Requested;  // what the run puts in place when nothing fails
    std::vector<FaultMode> Modes;  // the walks, in turn
};
void PrintTo(const Scenario &scenario, std::ostream *out)
{
    *out << scenario.Name;
}

const std::vector<FaultMode> EveryMode = {FAULT_FAIL, FAULT_FAIL_FROM, FAULT_KILL};

// The windows' runs take the longest (a window for each): their walks are
// tests of their own.
const Scenario Scenarios[] = {
    {"a later -dx9 over DirectX 8", "-dx8", SILENT_RUN, "-dx9", DRIVER_DX9, EveryMode},
    {"a later -default over DirectX 9", "-dx9", SILENT_RUN, "-default", DRIVER_DISABLED, EveryMode},
    {"a first -dx9", nullptr, SILENT_RUN, "-dx9", DRIVER_DX9, EveryMode},
    {"a first interactive start, each call failed", nullptr, FIRST_WINDOW, "", DRIVER_DX8, {FAULT_FAIL}},
    {"a first interactive start, calls failed from each on", nullptr, FIRST_WINDOW, "", DRIVER_DX8,
     {FAULT_FAIL_FROM}},
    {"a first interactive start, killed at each call", nullptr, FIRST_WINDOW, "", DRIVER_DX8, {FAULT_KILL}},
    {"an OK on Main choosing DirectX 9, each call failed", "-dx8", OK_ON_MAIN, "", DRIVER_DX9, {FAULT_FAIL}},
    {"an OK on Main choosing DirectX 9, calls failed from each on", "-dx8", OK_ON_MAIN, "", DRIVER_DX9,
     {FAULT_FAIL_FROM}},
    {"an OK on Main choosing DirectX 9, killed at each call", "-dx8", OK_ON_MAIN, "", DRIVER_DX9, {FAULT_KILL}},
};

const int DirectX9Entry = 2;  // of the Main page's driver list

// Two calls alike but for the names a run makes up beside the DLL, whose
// numbers start from the clock.
bool SameCallButForMadeUpNames(const std::string &one, const std::string &other)
{
    auto plain = [](std::string call) {
        for (size_t at = call.find("~kst"); at != std::string::npos; at = call.find("~kst", at + 4))
            call.replace(at + 4, call.find('.', at) == std::string::npos ? 0 : call.find('.', at) - at - 4, "#");
        return call;
    };
    return plain(one) == plain(other);
}

}  // namespace

class FaultWalk : public FaultedRuns, public ::testing::WithParamInterface<Scenario> {
protected:
    // A run of the scenario: an OK on Main with DirectX 9 chosen, the calls
    // counted from the OK on; a first start's window closed as it opens.
    FaultedRun RunScenario(FaultPlan plan)
    {
        const Scenario &scenario = GetParam();
        switch (scenario.Kind) {
        case OK_ON_MAIN:
            return RunOkOnMain(DirectX9Entry, plan);
        case FIRST_WINDOW:
            return RunAndCancel(plan);
        default:
            return Run(scenario.Arguments, plan);
        }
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
        done_ = Capture();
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
        // A start does not tell its failed switch: its window opens on
        // what is in place, and it ends with 0 when it is closed.
        if (run.Killed || run.ExitCode != 0 || scenario.Kind == FIRST_WINDOW)
            return;
        EXPECT_EQ(DllFor(scenario.Requested, before), Dll()) << when << ": exit code 0 without the switch";
        if (nt_)
            EXPECT_EQ(scenario.Requested != DRIVER_DISABLED ? 1u : 0u, Redirection())
                << when << ": exit code 0 without the redirection asked for";
        bool told = false;
        for (const FaultBox &box : run.Boxes)
            told = told || box.Text == "Unable to save settings";
        bool forThisUser = KeyExists(HKEY_CURRENT_USER, SettingsKeyPath) && ReadChoice() == scenario.Requested;
        bool okOnMain = scenario.Kind == OK_ON_MAIN;
        if (!(okOnMain && (told || forThisUser)))
            EXPECT_EQ(scenario.Requested, SavedDriver()) << when << ": exit code 0 without the choice saved";
        if (okOnMain)
            return;
        // Every value as the run without faults saved it.
        KeyState saved = ReadKey(HKEY_LOCAL_MACHINE);
        for (const auto &value : done_.MachineKey.Values) {
            auto found = saved.Values.find(value.first);
            EXPECT_TRUE(found != saved.Values.end() && found->second.Data == value.second.Data)
                << when << ": exit code 0 with \"" << value.first << "\" not as saved without faults";
        }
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
            next = scenario.Kind == FIRST_WINDOW ? RunAndCancel()
                                                  : Run(scenario.Kind == OK_ON_MAIN ? "-dx9" : scenario.Arguments);
            break;
        }
        ASSERT_TRUE(next.Ended) << when << ", the next run";
        EXPECT_EQ(0u, next.ExitCode) << when << ", the next run";
        EXPECT_EQ(0, next.LeftOpen) << when << ", the next run left handles open";
        bool cancelled = kind == 2 || (kind == 0 && scenario.Kind == FIRST_WINDOW);
        ExpectAgreement(when + ", after the next run", !cancelled);
    }

    std::string Describe(FaultMode mode, int target, const std::vector<std::string> &calls)
    {
        const char *how = mode == FAULT_FAIL ? "failing" : mode == FAULT_FAIL_FROM ? "failing from" : "killed at";
        return std::string(how) + " call " + std::to_string(target) + " of " + std::to_string(calls.size()) + ", " +
               calls[target - 1];
    }

    // After a faulted run: a run without faults from the machine it left,
    // when no earlier faulted run left that machine, and the machine as the
    // scenario starts from it again. Runs are deterministic: from a machine
    // that an earlier faulted run left just the same, the next run has
    // shown what it does already, and is not made again.
    void NextRunAndPutBack(const std::string &when)
    {
        Machine left = Capture();
        std::string bytes = left.Bytes();
        bool next = seen_.insert(bytes).second;
        if (next) {
            NextRunPutsThingsRight(nextRuns_++ % 3, when);
            Restore(before_);
        } else if (bytes != beforeBytes_) {
            Restore(before_, &left);
        }
    }

    // A run that ended, whatever its exit code, leaves the saved choice
    // naming what is in place, but where it says that it could not: its
    // save did not reach the machine's key ("Unable to save settings", or
    // a silent switch's copy in the user's key alone and the exit code 1;
    // a window's OK takes such a copy for this user's save), or a silent
    // switch could not put its DLL in place, saved its choice all the same
    // for the next start to try again, and ended with 1. What a failed
    // delete left beside the DLL is the next run's to remove.
    void ExpectAgreementUnlessTold(const FaultedRun &run, const std::string &when)
    {
        const Scenario &scenario = GetParam();
        if (run.Killed)
            return;
        for (const FaultBox &box : run.Boxes) {
            if (box.Text == "Unable to save settings")
                return;
        }
        bool userCopy = KeyExists(HKEY_CURRENT_USER, SettingsKeyPath);
        bool copyAlone = userCopy && !before_.UserKey.Exists;
        bool silent = scenario.Kind == SILENT_RUN;
        if (copyAlone && silent) {
            EXPECT_NE(0u, run.ExitCode) << when << ": the choice saved in the user's key alone, and exit code 0";
            return;
        }
        if (silent && run.ExitCode == 1 && SavedDriver() == scenario.Requested &&
            Dll() != DllFor(scenario.Requested, before_))
            return;
        ExpectAgreement(when + ", after the faulted run", userCopy && !copyAlone, false);
    }

    // An Apply that could not have its turn says so, and changes nothing.
    bool TurnMissed(const FaultedRun &run, const std::string &when)
    {
        for (const FaultBox &box : run.Boxes) {
            if (box.Text.find("Another run of Kestrune Configuration") == 0) {
                EXPECT_EQ(beforeBytes_, Capture().Bytes()) << when << ": an apply without its turn changed the machine";
                return true;
            }
        }
        return false;
    }

    void CheckFaultedRun(FaultMode mode, const FaultedRun &run, const std::string &when)
    {
        ExpectWholeDll(before_, run, when);
        if (mode != FAULT_KILL)
            ExpectZeroOnlyWhenDone(before_, run, when);
        ExpectAgreementUnlessTold(run, when);
    }

    // The window's OK with each of its calls failed (once, or from there
    // on, as mode says): the OK's apply
    // is what an Apply makes too, and a window that survives one Apply
    // takes the next, the machine put back in between (a change on Main
    // makes the next Apply apply again), so that one window serves many
    // calls. A call whose failure ends the run, or leaves a machine that a
    // run without faults must see, ends the window; the next call opens
    // another. Returns the number of the first call past the apply's: the
    // calls that end an OK's run after its apply.
    int FailTheApplyInOneWindow(FaultMode mode, const std::vector<std::string> &calls)
    {
        int applyCalls = -1;  // until the first window's Apply without faults has counted them
        int target = 1;
        while (applyCalls < 0 || target <= applyCalls) {
            bool ended = false, nextDue = false;
            std::string when;
            FaultedRun run = RunWithWindow("", {FAULT_NONE, 0, true}, [&](RunWindow &window) {
                window.ShowPage(SettingsPageIndex);
                window.Choose(IDC_DRIVER_LIST, DirectX9Entry);
                if (applyCalls < 0) {
                    ArmFaults(FaultPlan());
                    window.PressAndWait(PSBTN_APPLYNOW);
                    std::vector<std::string> applied = CallsSoFar();
                    applyCalls = (int)applied.size();
                    EXPECT_TRUE(applied.size() <= calls.size() &&
                                std::equal(applied.begin(), applied.end(), calls.begin(), SameCallButForMadeUpNames))
                        << "an Apply makes the calls of an OK's apply";
                    Restore(before_);
                    window.Click(IDC_HARDWARE);
                }
                for (; target <= applyCalls && !HasFailure(); ++target) {
                    when = Describe(mode, target, calls) + " (an Apply)";
                    size_t shown = BoxesSoFar().size();
                    ArmFaults({mode, target});
                    if (!window.PressAndWait(PSBTN_APPLYNOW)) {
                        ended = true;
                        return;
                    }
                    std::vector<std::string> made = CallsSoFar();
                    if ((int)made.size() < target || !SameCallButForMadeUpNames(made[target - 1], calls[target - 1])) {
                        ADD_FAILURE() << when << ": the Apply took another road";
                        break;
                    }
                    FaultedRun applied;  // as the OK would end: with 0, its window closed
                    applied.Ended = true;
                    std::vector<FaultBox> boxes = BoxesSoFar();
                    applied.Boxes.assign(boxes.begin() + shown, boxes.end());
                    // Without its turn the window stays open, nothing applied.
                    applied.ExitCode = TurnMissed(applied, when) ? 1 : 0;
                    CheckFaultedRun(mode, applied, when);
                    if (seen_.count(Capture().Bytes()) == 0) {
                        nextDue = true;
                        break;
                    }
                    NextRunAndPutBack(when);
                    window.Click(IDC_HARDWARE);
                }
                window.Press(PSBTN_CANCEL);
            });
            if (HasFailure())
                return (int)calls.size() + 1;
            if (ended)
                CheckFaultedRun(mode, run, when);
            if (ended || nextDue) {
                NextRunAndPutBack(when);
                ++target;
            }
        }
        return applyCalls + 1;
    }

    // Each call failed once, failed from there on, and the run killed at
    // each, as the scenario's walks say, from the same machine every time;
    // each faulted run followed by a run without faults.
    void Walk()
    {
        const Scenario &scenario = GetParam();
        before_ = Prepare(scenario.Before);
        beforeBytes_ = before_.Bytes();
        std::vector<std::string> calls = CountCalls(before_);
        ASSERT_GT(calls.size(), 20u) << "the calls were not counted";
        for (FaultMode mode : scenario.Modes) {
            int target = 1;
            if (mode != FAULT_KILL && scenario.Kind == OK_ON_MAIN)
                target = FailTheApplyInOneWindow(mode, calls);
            for (; target <= (int)calls.size() && !HasFailure(); ++target) {
                std::string when = Describe(mode, target, calls);
                FaultedRun run = RunScenario({mode, target});
                ASSERT_EQ(mode == FAULT_KILL, run.Killed) << when << ": the run took another road";
                CheckFaultedRun(mode, run, when);
                NextRunAndPutBack(when);
            }
        }
        RecordProperty("Calls", (int)calls.size());
        RecordProperty("FaultedRuns", (int)(scenario.Modes.size() * calls.size()));
        RecordProperty("NextRuns", nextRuns_);
    }

    Machine before_, done_;
    std::string beforeBytes_;
    std::set<std::string> seen_;
    int nextRuns_ = 0;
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
    static const char *const Names[] = {"LaterDx9",       "LaterDefault",     "FirstDx9",
                                        "FirstStartFailed", "FirstStartFailedFrom", "FirstStartKilled",
                                        "OkOnMainFailed", "OkOnMainFailedFrom", "OkOnMainKilled"};
    static_assert(sizeof Names / sizeof Names[0] == sizeof Scenarios / sizeof Scenarios[0], "a name a scenario");
    return Names[info.index];
}
INSTANTIATE_TEST_SUITE_P(Runs, FaultWalkOnWin98, ::testing::ValuesIn(Scenarios), ScenarioName);
INSTANTIATE_TEST_SUITE_P(Runs, FaultWalkOnWinXP, ::testing::ValuesIn(Scenarios), ScenarioName);

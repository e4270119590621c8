// Single faults that a run must tell its caller about, and the saves that
// must agree with what is in place, on Windows 98 and XP: a save that
// failed or fell back to the user's key ends a silent switch with 1; a copy
// in the user's key never undoes a later switch; "Unable to save settings"
// waits for its reader only after the run has given its turn back; a
// refused redirection is a failure; a missing variant file is named; a
// window whose Main page was never shown keeps the choice saved behind it.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "common/driver_types.h"
#include "faults/faulted_runs.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/file_bytes.h"
#include "support/isolation.h"
#include "ui/page_table.h"

namespace {

const char MachineSettings[] = "HKLM\\Software\\Vantrel Software\\Kestrune";
const char SaveFailed[] = "Unable to save settings";

struct SilentSwitch {
    const char *Arguments;
    uint32_t Driver;
};
// "-dx7" lists its devices through Wine's DirectDraw, which finds no
// display in the isolated registry; a silent run switches all the same.
const SilentSwitch SilentSwitches[] = {
    {"-dx7", DRIVER_DX7}, {"-dx8", DRIVER_DX8}, {"-dx9", DRIVER_DX9}, {"-default", DRIVER_DISABLED},
    {"-silent", DRIVER_DISABLED},
};

// The calls of a run without faults, to find the one to fail.
std::vector<std::string> CallsOf(const FaultedRun &run)
{
    EXPECT_EQ(0u, run.ExitCode) << "the run without faults";
    return run.Calls;
}

// The name the runs' turn has on this family.
const char *TurnName()
{
    return (GetVersion() & 0x80000000u) == 0 ? "Global\\VantrelKestruneSwitchTurn" : "VantrelKestruneSwitchTurn";
}

// Whether another run that starts waiting for the turn now has it within
// a second. A mutex's owner is a thread, so the wait is another thread's;
// a turn whose mutex is gone is free too.
bool AnotherRunGetsTheTurn()
{
    bool got = false;
    std::thread other([&got] {
        HANDLE turn = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, TurnName());
        if (turn == nullptr) {
            got = true;
            return;
        }
        DWORD waited = WaitForSingleObject(turn, 1000);
        got = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        if (got)
            ReleaseMutex(turn);
        CloseHandle(turn);
    });
    other.join();
    return got;
}

}  // namespace

class FaultCases : public FaultedRuns {
protected:
    // A window on the machine, DirectX 9 chosen on Main and OK pressed,
    // with plan counted from the OK.
    FaultedRun OkOnMainChoosingDx9(FaultPlan plan) { return RunOkOnMain(2, plan); }

    std::vector<std::string> CallsOfTheOk()
    {
        Machine before = Capture();
        std::vector<std::string> calls = CallsOf(OkOnMainChoosingDx9(FaultPlan()));
        Restore(before);
        return calls;
    }

    // The silent switches after a "-dx8" run, each with the first value of
    // its save refused, and then with the machine's key refused so that the
    // save falls back to the user's key.
    void SavesNotForEveryoneEndWithOne()
    {
        for (const SilentSwitch &s : SilentSwitches) {
            SCOPED_TRACE(s.Arguments);
            TearDown();
            SetUp();
            Machine before = Prepare("-dx8");
            std::vector<std::string> calls = CallsOf(Run(s.Arguments));
            Restore(before);

            int firstValue = CallNumber(calls, std::string("RegSetValueExA ") + MachineSettings + " CurrentDriver");
            ASSERT_NE(0, firstValue);
            FaultedRun failed = Run(s.Arguments, {FAULT_FAIL, firstValue});
            EXPECT_EQ(1u, failed.ExitCode) << "a save that failed";
            ASSERT_EQ(1u, failed.Boxes.size());
            EXPECT_EQ(SaveFailed, failed.Boxes[0].Text);
            EXPECT_EQ("Kestrune Configuration", failed.Boxes[0].Caption);
            EXPECT_EQ(DllFor(s.Driver, before), Dll()) << "switched all the same";
            EXPECT_EQ(DRIVER_DX8, SavedDriver()) << "the old choice stays";
            Restore(before);

            int machineKey = CallNumber(calls, std::string("RegCreateKeyExA ") + MachineSettings);
            ASSERT_NE(0, machineKey);
            FaultedRun fellBack = Run(s.Arguments, {FAULT_FAIL, machineKey});
            EXPECT_EQ(1u, fellBack.ExitCode) << "a save that fell back to the user's key";
            EXPECT_TRUE(fellBack.Boxes.empty()) << fellBack.Boxes[0].Text;
            EXPECT_EQ(s.Driver, AsDword(ReadValue(HKEY_CURRENT_USER, SettingsKeyPath, "CurrentDriver")));
            EXPECT_EQ(DRIVER_DX8, SavedDriver()) << "the machine's key as it was";
            Restore(before);
        }
    }

    // A save that fell back leaves a copy in the user's key, which loads
    // read first. A later switch back to DirectX 8 that reaches the
    // machine's key writes the copy too, so an interactive start then keeps
    // DirectX 8 in place rather than the DirectX 9 of the copy. (Wine's
    // DirectX 7 needs the machine's own registry, which runs in this
    // process do not see: the end-to-end runs make the same with "-dx7".)
    void ACopyInTheUsersKeyNeverUndoesALaterSwitch()
    {
        Prepare("-dx8");
        Machine before = Capture();
        std::vector<std::string> calls = CallsOf(Run("-dx9"));
        Restore(before);
        int machineKey = CallNumber(calls, std::string("RegCreateKeyExA ") + MachineSettings);
        ASSERT_EQ(1u, Run("-dx9", {FAULT_FAIL, machineKey}).ExitCode);
        ASSERT_EQ(DRIVER_DX9, AsDword(ReadValue(HKEY_CURRENT_USER, SettingsKeyPath, "CurrentDriver")));

        EXPECT_EQ(0u, Run("-dx8").ExitCode);
        EXPECT_EQ(0u, RunAndCancel().ExitCode);
        EXPECT_EQ(VariantBytes(DRIVER_DX8), Dll());
        if (nt_)
            EXPECT_EQ(1u, Redirection());
        EXPECT_EQ(DRIVER_DX8, SavedDriver());
        EXPECT_EQ(DRIVER_DX8, AsDword(ReadValue(HKEY_CURRENT_USER, SettingsKeyPath, "CurrentDriver")));
    }

    // A silent switch and a window's OK whose save fails: the box waits for
    // its reader, and meanwhile another run has the turn within a second.
    void TheBoxOfAFailedSaveComesAfterTheTurn()
    {
        Machine before = Prepare("-dx8");
        int silentSave = CallNumber(CallsOf(Run("-dx9")), std::string("RegSetValueExA ") + MachineSettings);
        Restore(before);
        int okSave = CallNumber(CallsOfTheOk(), std::string("RegSetValueExA ") + MachineSettings);
        ASSERT_NE(0, silentSave);
        ASSERT_NE(0, okSave);

        std::vector<bool> turnFree;
        WhileABoxIsShown([&](const std::string &text) {
            if (text == SaveFailed)
                turnFree.push_back(AnotherRunGetsTheTurn());
        });
        EXPECT_EQ(1u, Run("-dx9", {FAULT_FAIL, silentSave}).ExitCode);
        Restore(before);
        EXPECT_EQ(0u, OkOnMainChoosingDx9({FAULT_FAIL, okSave}).ExitCode) << "a window's failed save ends with 0";
        WhileABoxIsShown(nullptr);
        // The OK's save fails once; the next page's apply tries again and saves.
        EXPECT_EQ(std::vector<bool>({true, true}), turnFree) << "the silent run's box, then the window's";
        EXPECT_EQ(DRIVER_DX9, SavedDriver());
    }

    // A missing variant: the window's OK names the file that is not there,
    // instead of a DLL in use, and ends as that box does.
    void AMissingVariantIsNamed()
    {
        Prepare("-dx8");
        std::string missing = install_ + "opengl32.dx9";
        ASSERT_TRUE(DeleteFileA(missing.c_str()));
        FaultedRun run = OkOnMainChoosingDx9(FaultPlan());
        EXPECT_EQ(1u, run.ExitCode);
        ASSERT_EQ(1u, run.Boxes.size());
        EXPECT_EQ("Fatal Error!", run.Boxes[0].Caption);
        EXPECT_NE(std::string::npos, run.Boxes[0].Text.find(missing)) << run.Boxes[0].Text;
        EXPECT_EQ(std::string::npos, run.Boxes[0].Text.find("in use")) << run.Boxes[0].Text;
        EXPECT_EQ(DRIVER_DX8, SavedDriver()) << "nothing of the OK saved";
    }

    // A window in which only About and Advanced were shown, and a switch
    // made behind it while the test holds the turn: its OK saves the choice
    // that switch saved, with the devices and the rendering choice saved
    // with it and the Advanced page's own values, and the DLL in place
    // stays the one the saved choice names. The switches behind change the
    // rendering choice and shorten the display device's name, so that an
    // OK that mixed the window's old values with the new would show.
    void AnOkWithoutMainKeepsTheChoiceSavedBehindIt()
    {
        const struct {
            const char *Before, *Behind;
        } cases[] = {{"-dx8", "-dx9"}, {"-default", "-dx9"}, {"-dx9", "-default"}};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string("a window after ") + c.Before + ", " + c.Behind + " behind it");
            TearDown();
            SetUp();
            Machine start = Prepare(c.Before);
            ASSERT_EQ(0u, Run(c.Behind).ExitCode);
            Machine behind = Capture();
            Restore(start);
            FaultedRun run = RunWithWindow("", FaultPlan(), [&](RunWindow &window) {
                HANDLE turn = CreateMutexA(nullptr, FALSE, TurnName());
                WaitForSingleObject(turn, INFINITE);
                Restore(behind);
                ReleaseMutex(turn);
                CloseHandle(turn);
                window.ShowPage(AdvancedPageIndex);
                window.Click(IDC_SYNC_REFRESH);
                window.Press(PSBTN_OK);
            });
            EXPECT_EQ(0u, run.ExitCode);
            EXPECT_TRUE(run.Boxes.empty()) << run.Boxes[0].Text;
            KeyState saved = ReadKey(HKEY_LOCAL_MACHINE);
            for (const char *value : {"CurrentDriver", "Rendering", "Adapter", "DDGuid", "D3DGuid", "Primary",
                                      "DDName", "D3DName", "D3DHardware"})
                EXPECT_EQ(behind.MachineKey.Values[value].Data, saved.Values[value].Data)
                    << value << " as the switch saved it";
            EXPECT_EQ(1u, AsDword(saved.Values["WaitForRetrace"])) << "the Advanced page's box as the window showed it";
            EXPECT_EQ(behind.MachineKey.Values["Multitexture"].Data, saved.Values["Multitexture"].Data);
            EXPECT_EQ(behind.Files, Capture().Files) << "an OK without Main switches nothing";
            EXPECT_EQ(behind.Redirection, Redirection());
            ExpectAgreement("after the OK", true);
        }
    }

    // A start whose devices cannot be listed disables the product for the
    // run: the system's DLL in place on Windows 98, the redirection off on
    // XP, the choice saved before left as it was. An OK in which only
    // Advanced was shown then saves what the start put in place, not the
    // choice it found saved.
    void AnOkWithoutMainSavesWhatTheStartPutInPlace()
    {
        Prepare("-dx9");
        SetEnvironmentVariableA("KST_FAKE_D3D", "null");
        FaultedRun run = RunWithWindow("", FaultPlan(), [&](RunWindow &window) {
            window.ShowPage(AdvancedPageIndex);
            window.Click(IDC_SYNC_REFRESH);
            window.Press(PSBTN_OK);
        });
        SetEnvironmentVariableA("KST_FAKE_D3D", nullptr);
        EXPECT_EQ(0u, run.ExitCode);
        ASSERT_EQ(1u, run.Boxes.size());
        EXPECT_EQ(0u, run.Boxes[0].Text.find("Direct3D initialization failed")) << run.Boxes[0].Text;
        EXPECT_EQ(DRIVER_DISABLED, SavedDriver());
        EXPECT_EQ(RENDER_NONE, AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKeyPath, "Rendering")));
        EXPECT_EQ(1u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKeyPath, "WaitForRetrace")));
        ExpectAgreement("after the OK", true);
    }

    // A run that waits its whole bound for its turn in vain (another run
    // keeps it) changes nothing: a silent switch ends with 1 without a
    // box, an interactive start says that another run is busy and ends
    // with 1, and the window's OK says so, switches and saves nothing, and
    // stays open for the user to try again.
    void ARunWithoutItsTurnChangesNothing()
    {
        const std::string busy = "Another run of Kestrune Configuration is changing the OpenGL driver.";
        Machine before = Prepare("-dx8");
        turnWaitMs_ = 300;
        HANDLE turn = CreateMutexA(nullptr, TRUE, TurnName());
        ASSERT_NE(nullptr, turn);
        FaultedRun silent = Run("-dx9");
        EXPECT_EQ(1u, silent.ExitCode);
        EXPECT_TRUE(silent.Boxes.empty()) << silent.Boxes[0].Text;
        EXPECT_EQ(before.Bytes(), Capture().Bytes()) << "the silent switch changed the machine";

        FaultedRun start = RunAndCancel();
        EXPECT_EQ(1u, start.ExitCode);
        ASSERT_EQ(1u, start.Boxes.size());
        EXPECT_EQ(0u, start.Boxes[0].Text.find(busy)) << start.Boxes[0].Text;
        EXPECT_EQ("Kestrune Configuration", start.Boxes[0].Caption);
        EXPECT_EQ(before.Bytes(), Capture().Bytes()) << "the interactive start changed the machine";

        ReleaseMutex(turn);
        bool stayedOpen = false;
        std::vector<FaultBox> boxes;
        FaultedRun window = RunWithWindow("", FaultPlan(), [&](RunWindow &window) {
            WaitForSingleObject(turn, INFINITE);
            window.ShowPage(SettingsPageIndex);
            window.Choose(IDC_DRIVER_LIST, 2);
            stayedOpen = window.PressAndWait(PSBTN_OK) && IsWindowVisible(window.Sheet());
            boxes = BoxesSoFar();
            ReleaseMutex(turn);
            window.Press(PSBTN_CANCEL);
        });
        CloseHandle(turn);
        EXPECT_TRUE(stayedOpen) << "the OK closed the window";
        EXPECT_EQ(0u, window.ExitCode);
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(0u, boxes[0].Text.find(busy)) << boxes[0].Text;
        EXPECT_EQ(before.Bytes(), Capture().Bytes()) << "the OK without its turn changed the machine";
    }

    // A window's save that falls back to the user's key is a save: no box,
    // and the other pages' applies of the same OK find nothing to do.
    void AnOkSavedForTheUserAloneIsDone()
    {
        Prepare("-dx8");
        const std::string machineKey = std::string("RegCreateKeyExA ") + MachineSettings;
        FaultedRun run = OkOnMainChoosingDx9({FAULT_FAIL, CallNumber(CallsOfTheOk(), machineKey)});
        EXPECT_EQ(0u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty()) << run.Boxes[0].Text;
        EXPECT_EQ(DRIVER_DX9, AsDword(ReadValue(HKEY_CURRENT_USER, SettingsKeyPath, "CurrentDriver")));
        EXPECT_EQ(1, (int)std::count_if(run.Calls.begin(), run.Calls.end(),
                                        [&](const std::string &call) { return call.find(machineKey) == 0; }))
            << "the OK saved more than once";
    }

    // With a copy of the settings in the user's key, a value that the
    // machine's key refuses still fails the save, though every value of the
    // copy is written: the silent switch says so and ends with 1.
    void AValueTheMachinesKeyRefusesFailsTheSaveBesideACopy()
    {
        Machine before = Prepare("-dx8");
        for (const auto &value : before.MachineKey.Values)
            WriteValue(HKEY_CURRENT_USER, SettingsKeyPath, value.first.c_str(), value.second.Type,
                       value.second.Data.data(), (DWORD)value.second.Data.size());
        Machine withCopy = Capture();
        std::vector<std::string> calls = CallsOf(Run("-dx9"));
        Restore(withCopy);
        for (const char *value : {"CurrentDriver", "D3DName", "Multisample"}) {
            SCOPED_TRACE(value);
            int write = CallNumber(calls, std::string("RegSetValueExA ") + MachineSettings + " " + value);
            ASSERT_NE(0, write);
            ASSERT_LT(write, CallNumber(calls, "RegSetValueExA HKCU")) << "the machine's key is written first";
            FaultedRun run = Run("-dx9", {FAULT_FAIL, write});
            EXPECT_EQ(1u, run.ExitCode);
            ASSERT_EQ(1u, run.Boxes.size());
            EXPECT_EQ(SaveFailed, run.Boxes[0].Text);
            Restore(withCopy);
        }
    }

    // A first interactive start whose DirectX 8 devices cannot be listed
    // shows "Direct3D initialization failed" once: what it loaded is put
    // back before the settings are read again in its turn, so its listing
    // is not made again there.
    void AFirstStartWithoutDirectX8ShowsOneBox()
    {
        SetEnvironmentVariableA("KST_FAKE_D3D", "null");
        FaultedRun run = RunAndCancel();
        SetEnvironmentVariableA("KST_FAKE_D3D", nullptr);
        EXPECT_EQ(0u, run.ExitCode);
        ASSERT_EQ(1u, run.Boxes.size());
        EXPECT_EQ(0u, run.Boxes[0].Text.find("Direct3D initialization failed")) << run.Boxes[0].Text;
    }
};
KST_VERSION_FIXTURE(FaultCasesOnWin98, FaultCases, "win98");
KST_VERSION_FIXTURE(FaultCasesOnWinXP, FaultCases, "winxp");

// Each of these cases on Windows 98 and on XP.
#define ON_98_AND_XP(Case)             \
    TEST_F(FaultCasesOnWin98, Case)    \
    {                                  \
        Case();                        \
    }                                  \
    TEST_F(FaultCasesOnWinXP, Case)    \
    {                                  \
        Case();                        \
    }

ON_98_AND_XP(SavesNotForEveryoneEndWithOne)
ON_98_AND_XP(ACopyInTheUsersKeyNeverUndoesALaterSwitch)
ON_98_AND_XP(TheBoxOfAFailedSaveComesAfterTheTurn)
ON_98_AND_XP(AMissingVariantIsNamed)
ON_98_AND_XP(AnOkWithoutMainKeepsTheChoiceSavedBehindIt)
ON_98_AND_XP(AnOkWithoutMainSavesWhatTheStartPutInPlace)
ON_98_AND_XP(ARunWithoutItsTurnChangesNothing)
ON_98_AND_XP(AnOkSavedForTheUserAloneIsDone)
ON_98_AND_XP(AValueTheMachinesKeyRefusesFailsTheSaveBesideACopy)

TEST_F(FaultCasesOnWinXP, AFirstStartWithoutDirectX8ShowsOneBox)
{
    AFirstStartWithoutDirectX8ShowsOneBox();
}

// The helper's refusal of a redirection request ends a silent switch and
// "-filter" with 1 without a box, and the window's OK with the helper's box
// that names the request. A refused request leaves the redirection as it
// was, and the saved choice names what is then in effect: the variant
// asked for where the redirection was on already (its DLL is in the
// product directory), else the choice saved before, which the run leaves.
TEST_F(FaultCasesOnWinXP, ARefusedRedirectionLeavesTheChoiceInPlace)
{
    const int DisableEntry = 3, DirectX9Entry = 2;
    struct Case {
        const char *Before;
        const char *Arguments;  // null: the window, its Main page's entry chosen, then OK
        int Entry;
        const char *Request;
        const char *Box;  // the window's
        uint32_t Saved;
    } cases[] = {
        {"-dx8", "-dx9", 0, "0x2320E8", nullptr, DRIVER_DX9},
        {"-dx8", "-default", 0, "0x2320EC", nullptr, DRIVER_DX8},
        {"-default", "-dx9", 0, "0x2320E8", nullptr, DRIVER_DISABLED},
        {"-dx8", "-filter", 0, "0x2320E8", nullptr, DRIVER_DX8},
        {"-dx8", nullptr, DirectX9Entry, "0x2320E8", "Unable to switch VxD redirection on!", DRIVER_DX9},
        {"-dx8", nullptr, DisableEntry, "0x2320EC", "Unable to switch VxD redirection off!", DRIVER_DX8},
        {"-default", nullptr, DirectX9Entry, "0x2320E8", "Unable to switch VxD redirection on!", DRIVER_DISABLED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Before) + ", then " + (c.Arguments ? c.Arguments : "an OK on Main"));
        TearDown();
        SetUp();
        Machine before = Prepare(c.Before);
        auto run = [&](const FaultPlan &plan) {
            return c.Arguments ? Run(c.Arguments, plan) : RunOkOnMain(c.Entry, plan);
        };
        int request = CallNumber(CallsOf(run(FaultPlan())), std::string("DeviceIoControl \\\\.\\OVHELP ") + c.Request);
        ASSERT_NE(0, request);
        Restore(before);
        FaultedRun refused = run({FAULT_FAIL, request});
        EXPECT_EQ(1u, refused.ExitCode);
        if (c.Box) {
            ASSERT_EQ(1u, refused.Boxes.size());
            EXPECT_EQ("Fatal Error!", refused.Boxes[0].Caption);
            EXPECT_EQ(c.Box, refused.Boxes[0].Text);
            EXPECT_FALSE(refused.Boxes[0].InTurn);
        } else {
            EXPECT_TRUE(refused.Boxes.empty()) << refused.Boxes[0].Text;
        }
        EXPECT_EQ(c.Saved, SavedDriver());
        ExpectAgreement("after the refused request", true);
    }
}

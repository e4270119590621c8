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

    // A window in which only About and Advanced were shown, and a "-dx9"
    // switch made behind it while the test holds the turn: its OK saves the
    // choice that switch saved with the Advanced page's own values, and the
    // DLL in place stays the one the saved choice names.
    void AnOkWithoutMainKeepsTheChoiceSavedBehindIt()
    {
        Machine dx8 = Prepare("-dx8");
        ASSERT_EQ(0u, Run("-dx9").ExitCode);
        Machine dx9 = Capture();
        Restore(dx8);
        FaultedRun run = RunWithWindow("", FaultPlan(), [&](RunWindow &window) {
            HANDLE turn = CreateMutexA(nullptr, FALSE, TurnName());
            WaitForSingleObject(turn, INFINITE);
            Restore(dx9);
            ReleaseMutex(turn);
            CloseHandle(turn);
            window.ShowPage(AdvancedPageIndex);
            window.Click(IDC_SYNC_REFRESH);
            window.Press(PSBTN_OK);
        });
        EXPECT_EQ(0u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty()) << run.Boxes[0].Text;
        KeyState saved = ReadKey(HKEY_LOCAL_MACHINE);
        for (const char *value : {"CurrentDriver", "Rendering", "Adapter", "DDGuid", "D3DGuid", "Primary", "DDName",
                                  "D3DName", "D3DHardware"})
            EXPECT_EQ(dx9.MachineKey.Values[value].Data, saved.Values[value].Data) << value << " as the switch saved it";
        EXPECT_EQ(1u, AsDword(saved.Values["WaitForRetrace"])) << "the Advanced page's box as the window showed it";
        EXPECT_EQ(dx9.MachineKey.Values["Multitexture"].Data, saved.Values["Multitexture"].Data);
        EXPECT_EQ(VariantBytes(DRIVER_DX9), Dll()) << "an OK without Main switches nothing";
        if (nt_)
            EXPECT_EQ(1u, Redirection());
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

TEST_F(FaultCasesOnWinXP, AFirstStartWithoutDirectX8ShowsOneBox)
{
    AFirstStartWithoutDirectX8ShowsOneBox();
}

// The helper's refusal of a redirection request: a silent switch to a
// variant or away from them ends with 1 and still saves what it was asked
// for, so that the next start tries again; "-filter" ends with 1; the
// window's OK shows the helper's box that names the request and ends.
TEST_F(FaultCasesOnWinXP, ARefusedRedirectionIsAFailure)
{
    struct Case {
        const char *Arguments;
        const char *Request;
        uint32_t Saved;
    } cases[] = {
        {"-dx9", "0x2320E8", DRIVER_DX9},
        {"-default", "0x2320EC", DRIVER_DISABLED},
        {"-filter", "0x2320E8", DRIVER_DX8},
    };
    Machine before = Prepare("-dx8");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Arguments);
        int request = CallNumber(CallsOf(Run(c.Arguments)), std::string("DeviceIoControl \\\\.\\OVHELP ") + c.Request);
        ASSERT_NE(0, request);
        Restore(before);
        FaultedRun run = Run(c.Arguments, {FAULT_FAIL, request});
        EXPECT_EQ(1u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty()) << run.Boxes[0].Text;
        EXPECT_EQ(c.Saved, SavedDriver());
        Restore(before);
    }

    int request = CallNumber(CallsOfTheOk(), "DeviceIoControl \\\\.\\OVHELP 0x2320E8");
    ASSERT_NE(0, request);
    FaultedRun run = OkOnMainChoosingDx9({FAULT_FAIL, request});
    EXPECT_EQ(1u, run.ExitCode);
    ASSERT_EQ(1u, run.Boxes.size());
    EXPECT_EQ("Fatal Error!", run.Boxes[0].Caption);
    EXPECT_EQ("Unable to switch VxD redirection on!", run.Boxes[0].Text);
    EXPECT_FALSE(run.Boxes[0].InTurn);
    EXPECT_EQ(DRIVER_DX8, SavedDriver()) << "nothing of the OK saved";
}

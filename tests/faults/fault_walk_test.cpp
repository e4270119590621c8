// Every platform call that a switch or a save makes, failed once with the
// error the platform gives for it, and each one in turn the point where the
// run is killed, on Windows 98 and XP: a silent "-dx9" over DirectX 8, a
// "-default" over DirectX 9, a first "-dx9" on a machine without settings,
// and an OK on Main that chooses DirectX 9. After each faulted run the DLL
// in place is a whole file, the old one or the one asked for (on Windows
// 9x a kill between the two renames may leave none, the old one moved
// aside for the next run to put back); a run that ends with 0 has its
// variant in place and its choice saved in the machine's key; no box is
// shown while the run holds its turn. The next run without faults then
// leaves the machine in agreement: the DLL in place is the one the saved
// "CurrentDriver" names (with the redirection to match on XP), the user's
// copy of the settings names the same, and nothing of the program's is
// left beside the DLL.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <prsht.h>

#include <map>

#include "common/driver_types.h"
#include "devices/d3d8_probe.h"
#include "devices/d3d9_probe.h"
#include "faults/fault_control.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/file_bytes.h"
#include "support/helper_standin.h"
#include "support/isolation.h"
#include "support/process.h"
#include "support/program_state.h"
#include "support/program_test.h"
#include "ui/sheet_state.h"

namespace {

const char *const VariantNames[] = {"opengl32.ms", "opengl32.dx7", "opengl32.dx8", "opengl32.dx9"};

// The settings key's values under one root, by name; no key at all is
// told apart from a key without values.
struct KeyState {
    bool Exists = false;
    std::map<std::string, RegValue> Values;
};

KeyState ReadKey(HKEY root)
{
    KeyState state;
    HKEY key;
    if (RegOpenKeyExA(root, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return state;
    state.Exists = true;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        state.Values[name] = ReadValue(root, SettingsKeyPath, name);
    }
    RegCloseKey(key);
    return state;
}

void WriteKey(HKEY root, const KeyState &state)
{
    DeleteKeyTree(root, SettingsKeyPath);
    if (!state.Exists)
        return;
    HKEY key;
    RegCreateKeyExA(root, SettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(key);
    for (const auto &value : state.Values)
        WriteValue(root, SettingsKeyPath, value.first.c_str(), value.second.Type, value.second.Data.data(),
                   (DWORD)value.second.Data.size());
}

// What one run leaves for the next.
struct Machine {
    KeyState MachineKey, UserKey;
    std::map<std::string, std::string> Files;  // of the DLL's directory, by name
    DWORD Redirection = 0;
};

struct Scenario {
    const char *Name;
    const char *Before;  // the run that prepares the machine; null: a machine without settings
    const char *Arguments;
    uint32_t Requested;
    bool OkOnMain;  // an interactive run: the Main page chooses Requested, then OK
};
void PrintTo(const Scenario &scenario, std::ostream *out)
{
    *out << scenario.Name;
}

const Scenario Scenarios[] = {
    {"a later -dx9 over DirectX 8", "-dx8", "-dx9", DRIVER_DX9, false},
    {"a later -default over DirectX 9", "-dx9", "-default", DRIVER_DISABLED, false},
    {"a first -dx9", nullptr, "-dx9", DRIVER_DX9, false},
    {"an OK on Main choosing DirectX 9", "-dx8", "", DRIVER_DX9, true},
};

}  // namespace

// A machine of this process for the program's runs: the isolated registry,
// a Windows directory of its own with its system and product directories,
// and an installation registered under "InstallLocation".
class FaultedRuns : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        std::string scratch = this->scratch()->Path();
        windows_ = scratch + "windows";
        for (const char *dir : {"", "\\system", "\\system32", "\\kestrune"})
            CreateDirectoryA((windows_ + dir).c_str(), nullptr);
        ASSERT_TRUE(MakeScratchInstall(scratch));
        install_ = scratch + "install\\";
        UseWindowsDirectory(windows_);
        nt_ = (GetVersion() & 0x80000000u) == 0;
        destination_ = windows_ + (nt_ ? "\\kestrune\\" : "\\system\\");
        if (nt_) {
            helper_.reset(new HelperStandIn);
            ASSERT_TRUE(helper_->Available()) << "the slot runs no stand-in for the helper driver";
        }
    }
    void TearDown() override
    {
        helper_.reset();
        UseWindowsDirectory("");
        ProgramTest::TearDown();
    }

    // A run of the program as its own process would make it: the program's
    // state as at its start, the installation registered, the fake Direct3D
    // run-times in place of the system's (no call of theirs is counted).
    FaultedRun Run(const std::string &arguments, const FaultPlan &plan = FaultPlan(),
                   const std::function<void(HANDLE)> &whileRunning = nullptr)
    {
        ResetProgramState();
        static const std::string d3d8 = TestProgramDir() + "fake_d3d8.dll", d3d9 = TestProgramDir() + "fake_d3d9.dll";
        D3D8LibraryName = d3d8.c_str();
        D3D9LibraryName = d3d9.c_str();
        SetEnvironmentVariableA("KST_FAKE_D3D_LOG", nullptr);
        WriteString(HKEY_LOCAL_MACHINE, SettingsKeyPath, "InstallLocation", install_);
        return RunFaulted(arguments, plan, whileRunning);
    }

    // A run of a scenario: its window, when it has one, driven to OK with
    // the requested variant chosen on Main (the faults counted from the OK).
    FaultedRun RunScenario(const Scenario &scenario, FaultPlan plan)
    {
        if (!scenario.OkOnMain)
            return Run(scenario.Arguments, plan);
        plan.FromArming = true;
        return Run(scenario.Arguments, plan, [&](HANDLE thread) {
            HWND sheet = WaitForSheet(thread);
            if (!sheet)
                return;
            DWORD_PTR result;
            SendMessageTimeoutA(sheet, PSM_SETCURSEL, 0, 0, SMTO_NORMAL, 10000, &result);
            HWND page = (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
            HWND list = GetDlgItem(page, IDC_DRIVER_LIST);
            SendMessageTimeoutA(list, CB_SETCURSEL, 2, 0, SMTO_NORMAL, 10000, &result);  // DirectX 9
            SendMessageTimeoutA(page, WM_COMMAND, MAKEWPARAM(IDC_DRIVER_LIST, CBN_SELCHANGE), (LPARAM)list,
                                SMTO_NORMAL, 10000, &result);
            ArmFaults();
            PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
    }

    // An interactive start whose window is cancelled as soon as it opens.
    FaultedRun RunAndCancel()
    {
        return Run("", FaultPlan(), [&](HANDLE thread) {
            if (HWND sheet = WaitForSheet(thread))
                PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
    }

    // The run's window once it is up, or null when the run ended first.
    static HWND WaitForSheet(HANDLE thread)
    {
        while (WaitForSingleObject(thread, 5) == WAIT_TIMEOUT) {
            HWND sheet = SheetState.SheetWindow;
            if (sheet && IsWindowVisible(sheet))
                return sheet;
        }
        return nullptr;
    }

    Machine Capture()
    {
        Machine machine;
        machine.MachineKey = ReadKey(HKEY_LOCAL_MACHINE);
        machine.UserKey = ReadKey(HKEY_CURRENT_USER);
        for (const std::string &name : ListDir(destination_))
            machine.Files[name] = ReadBytes(destination_ + name);
        if (helper_)
            machine.Redirection = helper_->Report().Redirection;
        return machine;
    }

    void Restore(const Machine &machine)
    {
        WriteKey(HKEY_LOCAL_MACHINE, machine.MachineKey);
        WriteKey(HKEY_CURRENT_USER, machine.UserKey);
        for (const std::string &name : ListDir(destination_))
            DeleteFileA((destination_ + name).c_str());
        for (const auto &file : machine.Files)
            WriteBytes(destination_ + file.first, file.second);
        if (helper_) {
            helper_->Configure(HelperStandIn::Defaults());
            if (machine.Redirection)
                SwitchRedirectionOn();
        }
    }

    // The helper's redirection switched on as a run before this one left it.
    static void SwitchRedirectionOn()
    {
        HANDLE device = CreateFileA("\\\\.\\OVHELP", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD in = 0, out = 0, returned = 0;
        DeviceIoControl(device, 0x2320E8, &in, sizeof in, &out, sizeof out, &returned, nullptr);
        CloseHandle(device);
    }

    std::string Dll() { return ReadBytes(destination_ + "opengl32.dll"); }
    bool DllExists() { return PathExists(destination_ + "opengl32.dll"); }

    // The bytes the DLL in place has once type is put in place; on 2000/XP
    // disabling keeps the DLL there and switches the redirection off.
    std::string DllFor(uint32_t type, const Machine &before)
    {
        if (nt_ && type == DRIVER_DISABLED) {
            auto dll = before.Files.find("opengl32.dll");
            return dll == before.Files.end() ? "" : dll->second;
        }
        return VariantBytes(type);
    }

    // The saved choice as every later reader finds it.
    DWORD SavedDriver() { return AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKeyPath, "CurrentDriver")); }

    // The DLL in place, the saved choice, the user's copy and the
    // redirection agree, and nothing is left beside the DLL.
    void ExpectAgreement(const std::string &when)
    {
        RegValue saved = ReadValue(HKEY_LOCAL_MACHINE, SettingsKeyPath, "CurrentDriver");
        ASSERT_TRUE(saved.Exists && saved.Data.size() == 4) << when << ": no saved choice in the machine's key";
        DWORD driver = AsDword(saved);
        ASSERT_LE(driver, 3u) << when;
        RegValue copy = ReadValue(HKEY_CURRENT_USER, SettingsKeyPath, "CurrentDriver");
        if (copy.Exists)
            EXPECT_EQ(driver, AsDword(copy)) << when << ": the user's copy names another choice";
        if (nt_) {
            EXPECT_EQ(driver != DRIVER_DISABLED ? 1u : 0u, helper_->Report().Redirection) << when;
            if (driver != DRIVER_DISABLED)
                EXPECT_EQ(VariantBytes(driver), Dll()) << when;
        } else {
            EXPECT_EQ(VariantBytes(driver), Dll()) << when;
        }
        std::vector<std::string> files = ListDir(destination_);
        EXPECT_TRUE(files.empty() || files == std::vector<std::string>{"opengl32.dll"})
            << when << ": " << files.size() << " files beside the DLL, the last " << files.back();
    }

    // What every faulted run must leave, whatever call failed or where it
    // was killed.
    void ExpectWholeDll(const Scenario &scenario, const Machine &before, const FaultedRun &run,
                        const std::string &when)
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
        bool whole = dll == oldDll || dll == DllFor(scenario.Requested, before) ||
                     (scenario.OkOnMain && dll == VariantBytes(DRIVER_DX8));
        EXPECT_TRUE(whole) << when << ": opengl32.dll of " << dll.size() << " bytes is no whole variant";
    }

    // A run that ends with 0 did what it was asked: its variant in place
    // and its choice saved in the machine's key. A window's OK ends with 0
    // also when it said "Unable to save settings", or when its save went
    // to the user's key alone, which this user's runs read first.
    void ExpectZeroOnlyWhenDone(const Scenario &scenario, const Machine &before, const FaultedRun &run,
                                const std::string &when)
    {
        if (run.Killed || run.ExitCode != 0)
            return;
        EXPECT_EQ(DllFor(scenario.Requested, before), Dll()) << when << ": exit code 0 without the switch";
        if (nt_)
            EXPECT_EQ(scenario.Requested != DRIVER_DISABLED ? 1u : 0u, helper_->Report().Redirection)
                << when << ": exit code 0 without the redirection asked for";
        bool told = false;
        for (const FaultBox &box : run.Boxes)
            told = told || box.Text == "Unable to save settings";
        RegValue userCopy = ReadValue(HKEY_CURRENT_USER, SettingsKeyPath, "CurrentDriver");
        bool forThisUser = userCopy.Exists && AsDword(userCopy) == scenario.Requested;
        if (!(scenario.OkOnMain && (told || forThisUser)))
            EXPECT_EQ(scenario.Requested, SavedDriver()) << when << ": exit code 0 without the choice saved";
    }

    // The next run after a faulted one, without faults: the scenario's own
    // switch, another switch, or an interactive start that is cancelled.
    void NextRunPutsThingsRight(const Scenario &scenario, int kind, const std::string &when)
    {
        FaultedRun next;
        switch (kind) {
        case 1:
            next = Run("-dx8");
            break;
        case 2:
            next = RunAndCancel();
            break;
        default:
            next = scenario.OkOnMain ? Run("-dx9") : Run(scenario.Arguments);
            break;
        }
        ASSERT_TRUE(next.Ended) << when << ", the next run";
        EXPECT_EQ(0u, next.ExitCode) << when << ", the next run";
        EXPECT_EQ(0, next.LeftOpen) << when << ", the next run left handles open";
        ExpectAgreement(when + ", after the next run");
    }

    // The machine the scenario starts from.
    Machine Prepare(const Scenario &scenario)
    {
        if (scenario.Before) {
            FaultedRun before = Run(scenario.Before);
            EXPECT_EQ(0u, before.ExitCode) << "the run that prepares the machine";
        }
        return Capture();
    }

    std::string windows_, install_, destination_;
    bool nt_ = false;
    std::unique_ptr<HelperStandIn> helper_;
};

class FaultWalk : public FaultedRuns, public ::testing::WithParamInterface<Scenario> {
protected:
    // The calls the scenario makes when nothing fails; it ends in agreement.
    std::vector<std::string> CountCalls(const Machine &before)
    {
        const Scenario &scenario = GetParam();
        FaultedRun run = RunScenario(scenario, FaultPlan());
        EXPECT_TRUE(run.Ended);
        EXPECT_EQ(0u, run.ExitCode) << "the scenario without faults";
        EXPECT_TRUE(run.Boxes.empty()) << run.Boxes.size() << " boxes, the first " << run.Boxes[0].Text;
        EXPECT_EQ(scenario.Requested, SavedDriver());
        ExpectAgreement("without faults");
        Restore(before);
        return run.Calls;
    }

    void Walk(FaultMode mode)
    {
        const Scenario &scenario = GetParam();
        Machine before = Prepare(scenario);
        std::vector<std::string> calls = CountCalls(before);
        ASSERT_GT(calls.size(), 20u) << "the calls were not counted";
        RecordProperty("FaultedRuns", (int)calls.size());
        for (int target = 1; target <= (int)calls.size(); ++target) {
            std::string when = std::string(mode == FAULT_FAIL ? "failing" : "killed at") + " call " +
                               std::to_string(target) + " of " + std::to_string(calls.size()) + ", " +
                               calls[target - 1];
            FaultedRun run = RunScenario(scenario, {mode, target});
            ASSERT_EQ(mode == FAULT_KILL, run.Killed) << when << ": the run took another road";
            ExpectWholeDll(scenario, before, run, when);
            if (mode == FAULT_FAIL)
                ExpectZeroOnlyWhenDone(scenario, before, run, when);
            // After a failure the same run again; after a kill any kind.
            NextRunPutsThingsRight(scenario, mode == FAULT_FAIL ? 0 : target % 3, when);
            if (HasFatalFailure() || ::testing::Test::HasFailure())
                return;
            Restore(before);
        }
    }
};
KST_VERSION_FIXTURE(FaultWalkOnWin98, FaultWalk, "win98");
KST_VERSION_FIXTURE(FaultWalkOnWinXP, FaultWalk, "winxp");

TEST_P(FaultWalkOnWin98, EachCallFailedOnce)
{
    Walk(FAULT_FAIL);
}
TEST_P(FaultWalkOnWin98, KilledAtEachCall)
{
    Walk(FAULT_KILL);
}
TEST_P(FaultWalkOnWinXP, EachCallFailedOnce)
{
    Walk(FAULT_FAIL);
}
TEST_P(FaultWalkOnWinXP, KilledAtEachCall)
{
    Walk(FAULT_KILL);
}

static std::string ScenarioName(const ::testing::TestParamInfo<Scenario> &info)
{
    static const char *const Names[] = {"LaterDx9", "LaterDefault", "FirstDx9", "OkOnMain"};
    return Names[info.index];
}
INSTANTIATE_TEST_SUITE_P(Runs, FaultWalkOnWin98, ::testing::ValuesIn(Scenarios), ScenarioName);
INSTANTIATE_TEST_SUITE_P(Runs, FaultWalkOnWinXP, ::testing::ValuesIn(Scenarios), ScenarioName);

// Interactive runs of Kestrune.exe: the window, and the ways a run ends
// before it.
#include "e2e/bad_input_support.h"

#include <commctrl.h>
#include <prsht.h>

#include "resources/resource.h"
#include "startup/command_line.h"

static HWND TabControl(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
}

class InteractiveRun : public EndToEndTest {
protected:
    // With page activated in the open window, the user goes to the window
    // other; the tab control is made to show About without the sheet
    // knowing. A later run with arguments must then bring page back, no
    // earlier than earliestMs after it started, and end with exitCode and
    // no box. False when the window could not be brought into that state.
    bool HandOverFromPage(HWND sheet, HWND other, int page, DWORD earliestMs, const char *arguments,
                          DWORD exitCode)
    {
        HWND tab = TabControl(sheet);
        DWORD sheetThread = GetWindowThreadProcessId(sheet, nullptr);
        SendMessageA(sheet, PSM_SETCURSEL, page, 0);
        // The sheet in the foreground, then the other window: the running
        // instance is no longer active when the later run comes. (A thread
        // whose own window is still active gets no WM_ACTIVATEAPP from the
        // handover, and the deactivation's comes before the tab is moved.)
        // Each is asked again until it has happened: on a busy machine the
        // display can take a request before the window is ready for it.
        bool ready = Eventually([&] {
            SetForegroundWindow(sheet);
            return GetForegroundWindow() == sheet;
        });
        ready = ready && Eventually([&] {
            SetForegroundWindow(other);
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            return GetForegroundWindow() == other && GetGUIThreadInfo(sheetThread, &info) &&
                   info.hwndActive == nullptr;
        });
        TabCtrl_SetCurSel(tab, 2);
        SendMessageTimeoutA(sheet, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
        ready = ready && TabCtrl_GetCurSel(tab) == 2;
        EXPECT_TRUE(ready) << "the sheet inactive, showing About";
        if (!ready)
            return false;

        DWORD start = GetTickCount();
        DWORD reselected = 0;
        KestruneRun later;
        later.Arguments = arguments;
        later.WhileRunning = [&](DWORD) {
            if (Eventually([&] { return TabCtrl_GetCurSel(tab) == page; }, 30000))
                reselected = GetTickCount();
        };
        ChildRun result = Run(later);
        EXPECT_EQ(exitCode, result.ExitCode);
        EXPECT_TRUE(result.Boxes.empty());
        EXPECT_NE(0u, reselected) << "the running window re-selected the page activated last";
        EXPECT_GE(reselected - start, earliestMs) << "the handover came before the wait was over";
        return reselected != 0;
    }
};

// The first interactive run activates the DirectX 8 variant and saves the
// settings before the window opens, on the About page, on every Windows of
// both families.
TEST_F(InteractiveRun, AFirstRunSavesBeforeTheWindowOpensOnTheAboutPage)
{
    for (const char *version : {"win95", "win98", "win2k", "winxp"}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        bool sawSheet = false;
        KestruneRun run;
        run.Version = version;
        run.WhileRunning = [&](DWORD processId) {
            HWND sheet = WaitForSheet(processId);
            ASSERT_NE(nullptr, sheet);
            sawSheet = true;
            EXPECT_EQ(2, TabCtrl_GetCurSel(TabControl(sheet))) << "opens on About";
            EXPECT_EQ(0u, AsDword(Setting("FirstTime"))) << "saved before the window opened";
            EXPECT_EQ(2u, AsDword(Setting("CurrentDriver")));
            EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll(version));
            CancelSheet(sheet);
        };
        ChildRun result = Run(run);
        EXPECT_TRUE(sawSheet);
        EXPECT_EQ(0u, result.ExitCode);
        EXPECT_TRUE(result.Boxes.empty());
    }
}

TEST_F(InteractiveRun, SwitchesAreCaseSensitive)
{
    KestruneRun run;
    run.Arguments = "-DX7";
    bool sawSheet = false;
    run.WhileRunning = CancelTheWindow(&sawSheet);
    ChildRun result = Run(run);
    EXPECT_TRUE(sawSheet) << "\"-DX7\" is no switch: the window opens";
    EXPECT_EQ(0u, result.ExitCode);
    EXPECT_EQ(2u, AsDword(Setting("CurrentDriver"))) << "the first run's DirectX 8, not DirectX 7";
}

TEST_F(InteractiveRun, NT4IsRefusedWithAFatalBox)
{
    ChildRun run = Run("nt40", "");
    EXPECT_EQ(1u, run.ExitCode);
    ASSERT_EQ(1u, run.Boxes.size());
    EXPECT_EQ("Fatal Error!", run.Boxes[0].Caption);
    EXPECT_EQ("Windows NT not supported", run.Boxes[0].Text);
    EXPECT_FALSE(Setting("CurrentDriver").Exists);
}

TEST_F(InteractiveRun, ARenamedProgramReportsTheMissingModule)
{
    std::string renamed = std::string(InstallDirectory) + "KestruneConfig.exe";
    ASSERT_TRUE(CopyFileA(BuiltKestrune().c_str(), renamed.c_str(), FALSE));
    KestruneRun run;
    run.Program = renamed;
    ChildRun result = Run(run);
    EXPECT_EQ(1u, result.ExitCode);
    ASSERT_EQ(1u, result.Boxes.size());
    EXPECT_EQ("Kestrune Configuration", result.Boxes[0].Caption);
    EXPECT_EQ("A system error occurred in the last operation:\n\nModule not found.\r\n", result.Boxes[0].Text);
    EXPECT_FALSE(Setting("CurrentDriver").Exists) << "it ends before the settings";

    run.Arguments = "-dx7";
    result = Run(run);
    EXPECT_EQ(0u, result.ExitCode) << "a silent run does not look its module up";
    EXPECT_EQ(1u, AsDword(Setting("CurrentDriver")));
}

TEST_F(InteractiveRun, WithoutDirectDrawTheUserIsToldToInstallDirectX)
{
    KestruneRun run;
    run.DisabledDlls = {"ddraw"};
    ChildRun result = Run(run);
    EXPECT_EQ(1u, result.ExitCode);
    ASSERT_EQ(1u, result.Boxes.size());
    EXPECT_EQ("Kestrune Configuration", result.Boxes[0].Caption);
    EXPECT_EQ("Cannot load DDRAW.DLL\n\nPlease install DirectX 7.0 or later", result.Boxes[0].Text);
}

// A DirectDraw library without one of the three exports the program needs
// is refused as a missing library is: the box names the export in an
// interactive run, a "-dx7" run ends with 1 and no box, and "-default",
// which never loads DirectDraw, succeeds.
TEST_F(InteractiveRun, ADirectDrawWithoutAnExportIsRefused)
{
    struct Case {
        const char *Library;  // beside the tests, put in the system directory as ddraw.dll
        const char *Message;
    } cases[] = {
        {"ddraw_without_DirectDrawCreate.dll", "Cannot find function 'DirectDrawCreate'"},
        {"ddraw_without_DirectDrawCreateEx.dll", "Cannot find function 'DirectDrawCreateEx'"},
        {"ddraw_without_DirectDrawEnumerateA.dll", "Cannot find function 'DirectDrawEnumerate'"},
    };
    struct RunCase {
        const char *Arguments;
        DWORD ExitCode;
        bool Box;
        int Saved;  // the CurrentDriver saved; -1: none
    } runs[] = {{"", 1, true, -1}, {"-dx7", 1, false, -1}, {"-default", 0, false, 0}};
    for (const Case &c : cases) {
        // The program takes DirectDraw from the system directory only.
        SystemDllInPlace ddraw("ddraw.dll", TestProgramDir() + c.Library);
        ASSERT_TRUE(ddraw.Placed()) << c.Library;
        for (const RunCase &r : runs) {
            SCOPED_TRACE(std::string(c.Library) + ", \"" + r.Arguments + "\"");
            TearDown();
            SetUp();
            KestruneRun run;
            run.Arguments = r.Arguments;
            run.NativeDlls = {"ddraw"};
            run.TimeoutMs = 20000;  // a refused library ends the run long before
            ChildRun result = Run(run);
            EXPECT_EQ(r.ExitCode, result.ExitCode);
            if (r.Box) {
                ASSERT_EQ(1u, result.Boxes.size());
                EXPECT_EQ("Kestrune Configuration", result.Boxes[0].Caption);
                EXPECT_EQ(std::string(c.Message) + "\n\nPlease install DirectX 7.0 or later", result.Boxes[0].Text);
            } else {
                EXPECT_TRUE(result.Boxes.empty());
            }
            RegValue driver = Setting("CurrentDriver");
            EXPECT_EQ(r.Saved >= 0, driver.Exists) << "only a run that goes on saves";
            if (r.Saved >= 0)
                EXPECT_EQ((DWORD)r.Saved, AsDword(driver));
        }
    }
}

// A "-load" run waits 5 seconds before anything else, its window included.
TEST_F(InteractiveRun, ALoadRunWaitsBeforeItsWindowOpens)
{
    DWORD start = GetTickCount();
    DWORD opened = 0;
    KestruneRun run;
    run.Arguments = "-load";
    run.WhileRunning = [&](DWORD processId) {
        HWND sheet = WaitForWindow(processId, "Vantrel Kestrune Configuration", 60000);
        opened = GetTickCount();
        ASSERT_NE(nullptr, sheet);
        CancelSheet(sheet);
    };
    ChildRun result = Run(run);
    EXPECT_EQ(0u, result.ExitCode);
    EXPECT_GE(opened - start, (DWORD)LoadDelayMs) << "the window opened before the wait was over";
}

// While the window is open, a later run hands over to it and changes
// nothing, and the window goes back to the page the user activated last.
// A silent switch that hands over ends with 1, since nothing was switched
// and a script must be able to tell; a plain run and a "-load" run end
// with 0, the latter only after its wait. The user has gone to another
// program meanwhile, and the tab control shows About without the sheet
// knowing, so that only the running window's own re-selection of that
// page brings it back.
TEST_F(InteractiveRun, ALaterRunHandsOverToTheOpenWindowOnItsLastPage)
{
    SaveAFirstRun("winxp", "-dx9");
    RegValue savedDriver = Setting("CurrentDriver");
    struct Case {
        const char *Arguments;
        int Page;  // the page the user activated: 0 Settings, 1 Advanced
        DWORD EarliestMs;
        DWORD ExitCode;
    } cases[] = {{"-dx7", 1, 0, 1}, {"-default", 0, 0, 1}, {"", 1, 0, 0}, {"-load", 0, LoadDelayMs, 0}};
    KestruneRun first;
    first.WhileRunning = [&](DWORD processId) {
        HWND sheet = WaitForSheet(processId);
        ASSERT_NE(nullptr, sheet);
        ASSERT_NE(nullptr, FindWindowA("KSTCPL", "KSTCPL"));
        HWND other = CreateWindowExA(0, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                     nullptr, nullptr, nullptr);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string("\"") + c.Arguments + "\"");
            if (!HandOverFromPage(sheet, other, c.Page, c.EarliestMs, c.Arguments, c.ExitCode))
                break;
            EXPECT_EQ(savedDriver.Data, Setting("CurrentDriver").Data) << "the later run applied nothing";
            EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll("winxp"));
        }
        DestroyWindow(other);
        CancelSheet(sheet);
    };
    ChildRun result = Run(first);
    EXPECT_EQ(0u, result.ExitCode);
}

// A later run whose saved variant's devices cannot be listed (DirectX 9
// switched off for it) says so and disables the product for the run: the
// system's own DLL goes back in place before the window opens, the window
// shows the product disabled, and OK saves that.
TEST_F(InteractiveRun, ALaterRunWhoseDevicesCannotBeListedDisablesTheProduct)
{
    SaveAFirstRun("win98", "-dx9");
    std::string dllWhenOpen;
    int driverShown = -1;
    KestruneRun run;
    run.Version = "win98";
    run.DisabledDlls = {"d3d9"};
    run.WhileRunning = [&](DWORD processId) {
        HWND sheet = WaitForSheet(processId);
        ASSERT_NE(nullptr, sheet);
        dllWhenOpen = ActiveDll("win98");
        SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
        HWND page = (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        driverShown = (int)SendDlgItemMessageA(page, IDC_DRIVER_LIST, CB_GETCURSEL, 0, 0);
        PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    };
    ChildRun result = Run(run);
    EXPECT_EQ(0u, result.ExitCode);
    ASSERT_EQ(1u, result.Boxes.size());
    EXPECT_EQ("Kestrune Configuration", result.Boxes[0].Caption);
    EXPECT_EQ("Direct3D initialization failed\n\nPlease install DirectX 9.0 or later", result.Boxes[0].Text);
    EXPECT_EQ(FileContent("opengl32.ms"), dllWhenOpen) << "disabled before the window opened";
    EXPECT_EQ(3, driverShown) << "the Disable entry";
    EXPECT_EQ(0u, AsDword(Setting("CurrentDriver")));
    EXPECT_EQ(FileContent("opengl32.ms"), ActiveDll("win98"));
}

// A first start whose DirectX 8 devices cannot be listed says so once: the
// listing is not made again in the run's turn, and the first run's DirectX
// 8 is still put in place and saved.
TEST_F(InteractiveRun, AFirstRunWhoseDirectX8CannotBeListedSaysSoOnce)
{
    bool sawSheet = false;
    KestruneRun run;
    run.DisabledDlls = {"d3d8"};
    run.WhileRunning = CancelTheWindow(&sawSheet);
    ChildRun result = Run(run);
    EXPECT_TRUE(sawSheet);
    EXPECT_EQ(0u, result.ExitCode);
    ASSERT_EQ(1u, result.Boxes.size()) << DescribeBoxes(result.Boxes);
    EXPECT_EQ("Direct3D initialization failed\n\nPlease install DirectX 8.0 or later", result.Boxes[0].Text);
    EXPECT_EQ(2u, AsDword(Setting("CurrentDriver")));
    EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll("winxp"));
}

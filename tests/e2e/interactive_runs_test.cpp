// Interactive runs of Kestrune.exe: the window, and the ways a run ends
// before it.
#include "e2e/e2e_support.h"

#include <commctrl.h>
#include <prsht.h>

using InteractiveRun = EndToEndTest;

static HWND TabControl(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
}

// The first interactive run activates the DirectX 8 variant and saves the
// settings before the window opens, on the About page.
TEST_F(InteractiveRun, AFirstRunSavesBeforeTheWindowOpensOnTheAboutPage)
{
    for (const char *version : {"win98", "winxp"}) {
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
    run.WhileRunning = [&](DWORD processId) {
        HWND sheet = WaitForSheet(processId);
        sawSheet = sheet != nullptr;
        CancelSheet(sheet);
    };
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

// A second run while the window is open hands over to it: exit code 0,
// nothing changed, and the running window goes back to its current page.
TEST_F(InteractiveRun, ALaterRunHandsOverToTheOpenWindow)
{
    SaveAFirstRun("winxp", "-dx9");
    RegValue savedDriver = Setting("CurrentDriver");
    KestruneRun first;
    first.WhileRunning = [&](DWORD processId) {
        HWND sheet = WaitForSheet(processId);
        ASSERT_NE(nullptr, sheet);
        ASSERT_NE(nullptr, FindWindowA("KSTCPL", "KSTCPL"));
        // Move the tab highlight without telling the sheet, so that only the
        // running instance's own re-selection can bring it back.
        TabCtrl_SetCurSel(TabControl(sheet), 0);
        DeleteFileA((std::string(InstallDirectory) + "opengl32.dx7").c_str());
        // The user has gone to another program meanwhile: a window of this
        // test is in the foreground when the second run starts.
        HWND other = CreateWindowExA(0, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                     nullptr, nullptr, nullptr);
        SetForegroundWindow(other);
        ChildRun second = Run("winxp", "-dx7");
        EXPECT_EQ(0u, second.ExitCode);
        EXPECT_TRUE(second.Boxes.empty());
        EXPECT_EQ(savedDriver.Data, Setting("CurrentDriver").Data) << "the second run applied nothing";
        EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll("winxp"));
        DWORD start = GetTickCount();
        while (TabCtrl_GetCurSel(TabControl(sheet)) != 2 && GetTickCount() - start < 5000)
            Sleep(20);
        EXPECT_EQ(2, TabCtrl_GetCurSel(TabControl(sheet))) << "the running window re-selected its page";
        DestroyWindow(other);
        CancelSheet(sheet);
    };
    ChildRun result = Run(first);
    EXPECT_EQ(0u, result.ExitCode);
}

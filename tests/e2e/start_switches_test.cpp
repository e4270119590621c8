// The start switches re-launch Kestrune.exe detached with the plain switch,
// from an installation whose path has blanks in it.
#include "e2e/e2e_support.h"

#include "startup/command_line.h"

class StartSwitch : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        installed_ = std::string(InstallDirectory) + "Kestrune.exe";
        ASSERT_TRUE(CopyFileA(BuiltKestrune().c_str(), installed_.c_str(), FALSE));
    }
    void TearDown() override
    {
        // A re-launched run may still be ending after it saved; the next test
        // replaces the program file it runs from.
        EXPECT_TRUE(Eventually([] { return CountProcesses("Kestrune.exe") == 0; }));
        EndToEndTest::TearDown();
    }
    ChildRun RunInstalled(const std::string &arguments, bool quoted, ProcessLog *log,
                          const std::string &program = "")
    {
        KestruneRun run;
        run.Program = program.empty() ? installed_ : program;
        run.QuoteProgram = quoted;
        run.Arguments = arguments;
        run.Log = log;
        return Run(run);
    }
    bool SilentRunSaved()
    {
        return AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "FirstTime")) == 0 &&
               ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver").Exists &&
               AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver")) == 0;
    }

    std::string installed_;
};

// The starting process ends at once with 0 and no box; a second process,
// which it started, does the work. Run in place, "-silent" and "-filter"
// would leave the same settings and redirection: the processes of the run
// tell the two apart.
TEST_F(StartSwitch, SilentStartReLaunchesASilentRunQuotedOrNot)
{
    for (bool quoted : {true, false}) {
        SCOPED_TRACE(quoted ? "quoted path" : "unquoted path");
        // Each round starts as a first run without a saved driver type.
        DeleteValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver");
        WriteDword(HKEY_LOCAL_MACHINE, SettingsKey, "FirstTime", 1);
        ASSERT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver").Exists);
        ProcessLog log;
        ChildRun run = RunInstalled(quoted ? "-SilentStart" : "-silentstart", quoted, &log);
        EXPECT_EQ(0u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty());
        EXPECT_TRUE(ReLaunchedOnce(run, log));
        EXPECT_TRUE(SilentRunSaved()) << "the re-launched \"-silent\" run disabled the product and saved";
    }
}

TEST_F(StartSwitch, FilterStartReLaunchesAFilterRun)
{
    StoreSetting("CurrentDriver", 3);
    ProcessLog log;
    ChildRun run = RunInstalled("-filterstart", true, &log);
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_TRUE(run.Boxes.empty());
    EXPECT_TRUE(ReLaunchedOnce(run, log));
    EXPECT_EQ(1u, Helper().Report().Redirection) << DescribeCodes(Helper().Codes());
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "FirstTime").Exists) << "a filter run saves nothing";
}

TEST_F(StartSwitch, LoadStartReLaunchesARunThatWaitsAndOpensTheWindow)
{
    ProcessLog log;
    DWORD start = GetTickCount();
    ChildRun run = RunInstalled("-loadstart", true, &log);
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_LT(GetTickCount() - start, 4000u) << "the starting process does not wait for the new one";
    HWND sheet = nullptr;
    EXPECT_TRUE(Eventually([&] { return (sheet = FindWindowA(nullptr, "Vantrel Kestrune Configuration")) != nullptr; },
                           30000));
    EXPECT_GE(GetTickCount() - start, (DWORD)LoadDelayMs) << "the new process waited before its window";
    DWORD owner = 0;
    if (sheet) {
        GetWindowThreadProcessId(sheet, &owner);
        CancelSheet(sheet);
    }
    ASSERT_TRUE(ReLaunchedOnce(run, log));
    EXPECT_EQ(log.Started()[1], owner) << "the window is the new process's";
}

// A folder of the program's path named like a switch is no switch: the
// re-launch quotes the path, so the new process takes only the words after
// it for its switches. Unquoted, "-silentstart" from "GL-dx9" became a
// DirectX 9 switch, which the table puts before "-silent".
TEST_F(StartSwitch, AFolderNamedLikeASwitchIsNoSwitch)
{
    std::string directory = "C:\\Program Files\\GL-dx9\\";
    CreateDirectoryA(directory.c_str(), nullptr);
    std::string program = directory + "Kestrune.exe";
    ASSERT_TRUE(CopyFileA(BuiltKestrune().c_str(), program.c_str(), FALSE));
    for (bool quoted : {true, false}) {
        SCOPED_TRACE(quoted ? "started quoted" : "started unquoted");
        DeleteValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver");
        WriteDword(HKEY_LOCAL_MACHINE, SettingsKey, "FirstTime", 1);
        ProcessLog log;
        ChildRun run = RunInstalled("-silentstart", quoted, &log, program);
        EXPECT_EQ(0u, run.ExitCode);
        EXPECT_TRUE(ReLaunchedOnce(run, log));
        EXPECT_TRUE(SilentRunSaved()) << "the product disabled, as \"-silent\" does, not CurrentDriver "
                                      << AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver"));
    }
    EXPECT_TRUE(Eventually([] { return CountProcesses("Kestrune.exe") == 0; }));
    RemoveTree(directory);
}

// Where the pre-pass does not re-launch, the plain switch inside the start
// switch does the work in the same process.
TEST_F(StartSwitch, WithoutAReLaunchThePlainSwitchRunsInPlace)
{
    std::string capital = std::string(InstallDirectory) + "KESTRUNE.EXE";
    ASSERT_TRUE(MoveFileA(installed_.c_str(), capital.c_str()));
    ProcessLog log;
    ChildRun run = RunInstalled("-silentstart", false, &log, capital);
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_TRUE(SilentRunSaved()) << "\".EXE\" never ends the path: a silent run, in this very process";
    EXPECT_TRUE(RanInItsOwnProcess(run, log));
}

TEST_F(StartSwitch, TwoBlanksInThePathStartNothing)
{
    std::string directory = "C:\\Vantrel  Kestrune\\";
    CreateDirectoryA(directory.c_str(), nullptr);
    std::string program = directory + "Kestrune.exe";
    ASSERT_TRUE(CopyFileA(BuiltKestrune().c_str(), program.c_str(), FALSE));
    ProcessLog log;
    ChildRun run = RunInstalled("-silentstart", false, &log, program);
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_TRUE(RanInItsOwnProcess(run, log));
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver").Exists)
        << "the path rebuilt with one blank names no program";
    RemoveTree(directory);
}

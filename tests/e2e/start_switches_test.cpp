// The start switches re-launch Kestrune.exe detached with the plain switch,
// from an installation whose path has blanks in it.
#include "e2e/e2e_support.h"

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
    ChildRun RunInstalled(const std::string &arguments, bool quoted, const std::string &program = "")
    {
        KestruneRun run;
        run.Program = program.empty() ? installed_ : program;
        run.QuoteProgram = quoted;
        run.Arguments = arguments;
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

TEST_F(StartSwitch, SilentStartReLaunchesASilentRunQuotedOrNot)
{
    for (bool quoted : {true, false}) {
        SCOPED_TRACE(quoted ? "quoted path" : "unquoted path");
        RegDeleteValueA(HKEY_LOCAL_MACHINE, "Software\\Vantrel Software\\Kestrune\\CurrentDriver");
        WriteDword(HKEY_LOCAL_MACHINE, SettingsKey, "FirstTime", 1);
        ChildRun run = RunInstalled(quoted ? "-SilentStart" : "-silentstart", quoted);
        EXPECT_EQ(0u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty());
        EXPECT_TRUE(Eventually([&] { return SilentRunSaved(); }))
            << "the re-launched \"-silent\" run disabled the product and saved";
    }
}

TEST_F(StartSwitch, FilterStartReLaunchesAFilterRun)
{
    StoreSetting("CurrentDriver", 3);
    ChildRun run = RunInstalled("-filterstart", true);
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_TRUE(Eventually([&] { return Helper().Report().Redirection == 1; }))
        << DescribeCodes(Helper().Codes());
}

TEST_F(StartSwitch, LoadStartReLaunchesARunThatWaitsAndOpensTheWindow)
{
    DWORD start = GetTickCount();
    ChildRun run = RunInstalled("-loadstart", true);
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_LT(GetTickCount() - start, 4000u) << "the starting process does not wait for the new one";
    HWND sheet = nullptr;
    EXPECT_TRUE(Eventually([&] { return (sheet = FindWindowA(nullptr, "Vantrel Kestrune Configuration")) != nullptr; },
                           30000));
    if (sheet)
        CancelSheet(sheet);
    EXPECT_TRUE(Eventually([] { return FindWindowA("KSTCPL", "KSTCPL") == nullptr; }));
}

// Where the pre-pass does not re-launch, the plain switch inside the start
// switch does the work in the same process.
TEST_F(StartSwitch, WithoutAReLaunchThePlainSwitchRunsInPlace)
{
    std::string capital = std::string(InstallDirectory) + "KESTRUNE.EXE";
    ASSERT_TRUE(MoveFileA(installed_.c_str(), capital.c_str()));
    ChildRun run = RunInstalled("-silentstart", false, capital);
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_TRUE(SilentRunSaved()) << "\".EXE\" never ends the path: a silent run, in this very process";
}

TEST_F(StartSwitch, TwoBlanksInThePathStartNothing)
{
    std::string directory = "C:\\Vantrel  Kestrune\\";
    CreateDirectoryA(directory.c_str(), nullptr);
    std::string program = directory + "Kestrune.exe";
    ASSERT_TRUE(CopyFileA(BuiltKestrune().c_str(), program.c_str(), FALSE));
    ChildRun run = RunInstalled("-silentstart", false, program);
    EXPECT_EQ(0u, run.ExitCode);
    // A re-launched process would have been created before this one ended:
    // it is either still running or has already saved.
    EXPECT_EQ(0, CountProcesses("Kestrune.exe"));
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver").Exists)
        << "the path rebuilt with one blank names no program";
    RemoveTree(directory);
}

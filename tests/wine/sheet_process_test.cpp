// The configuration window in a process of its own: a DLL in use that ends
// the program on OK, and driver changes whose Direct3D run-time is missing
// (switched off for that process through Wine's DLL overrides).
#include <stdio.h>

#include "common/messages.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/isolation.h"
#include "support/process.h"
#include "support/program_test.h"
#include "support/registry.h"

class SheetProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        registryPath_ = NewScratchKeyPath();
        ASSERT_TRUE(MakeScratchInstall(scratch_.Path()));
    }
    void TearDown() override
    {
        for (const std::string &key : {registryPath_, appDefaults_}) {
            if (!key.empty())
                DeleteKeyTree(HKEY_CURRENT_USER, key.c_str());
        }
    }

    // The scratch path ends in a backslash, which must be doubled before
    // the closing quote so as not to escape it.
    std::string Arguments() const { return "\"" + scratch_.Path() + "\\\" " + registryPath_; }
    std::string ActiveDll() const { return ReadBytes(scratch_ / "system\\opengl32.dll"); }
    RegValue Stored(const char *name) const
    {
        return ReadValue(HKEY_CURRENT_USER, (registryPath_ + "\\machine\\" + SettingsKeyPath).c_str(), name);
    }

    // Runs a kst_probe scenario as Windows 98 with these DLLs switched off:
    // Wine takes both from the registry's settings for the program's name,
    // so the probe runs as a copy of its own.
    ChildRun RunWithout(const std::vector<const char *> &dlls, const std::string &scenario,
                        const std::string &arguments)
    {
        char name[64];
        snprintf(name, sizeof name, "kst_probe_nodx_%lu.exe", GetCurrentProcessId());
        std::string program = scratch_ / name;
        if (!CopyFileA((TestProgramDir() + "kst_probe.exe").c_str(), program.c_str(), FALSE)) {
            ADD_FAILURE() << "no copy of kst_probe.exe";
            return ChildRun();
        }
        appDefaults_ = std::string("Software\\Wine\\AppDefaults\\") + name;
        WriteString(HKEY_CURRENT_USER, appDefaults_.c_str(), "Version", "win98");
        for (const char *dll : dlls)
            WriteString(HKEY_CURRENT_USER, (appDefaults_ + "\\DllOverrides").c_str(), dll, "");
        return RunWatched(program, "\"" + program + "\" " + scenario + " " + arguments);
    }

    ScratchDir scratch_;
    std::string registryPath_;
    std::string appDefaults_;
};

TEST_F(SheetProcess, OkWithTheDllInUseEndsTheProgramSavingNothing)
{
    std::string dll = scratch_ / "system\\opengl32.dll";
    ASSERT_TRUE(WriteBytes(dll, "MZ the DLL an application has loaded"));
    // Another process holds it, as a running OpenGL application would.
    HANDLE held = CreateFileA(dll.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ChildRun run = RunProbe("SheetOkOnMain", Arguments(), "win98");
    CloseHandle(held);

    ASSERT_TRUE(run.Started);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(1u, run.ExitCode);
    ASSERT_EQ(1u, run.Boxes.size());
    EXPECT_EQ(std::string(FatalCaption), run.Boxes[0].Caption);
    EXPECT_EQ("The OpenGL DLL is currently in use.\n\nPlease exit any applications that may be using it\n"
              "or reboot your system and run this program again.",
              run.Boxes[0].Text);
    EXPECT_FALSE(Stored("CurrentDriver").Exists) << "nothing is saved";
    EXPECT_EQ("MZ the DLL an application has loaded", ActiveDll());
}

TEST_F(SheetProcess, OkWithTheDllFreeReplacesIt)
{
    ChildRun run = RunProbe("SheetOkOnMain", Arguments(), "win98");
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_TRUE(run.Boxes.empty());
    EXPECT_EQ("MZ variant opengl32.dx9", ActiveDll());
    EXPECT_EQ(DRIVER_DX9, AsDword(Stored("CurrentDriver")));
}

TEST_F(SheetProcess, FailedDriverChangeReturnsToThePreviousVariant)
{
    std::string report = scratch_ / "report.txt";
    ChildRun run = RunWithout({"d3d9"}, "SheetDriverChange", Arguments() + " 2 \"" + report + "\"");
    ASSERT_FALSE(run.TimedOut);
    EXPECT_EQ(0u, run.ExitCode);
    ASSERT_EQ(1u, run.Boxes.size());
    EXPECT_EQ(std::string(MessageCaption), run.Boxes[0].Caption);
    EXPECT_EQ("Direct3D initialization failed\n\nPlease install DirectX 9.0 or later", run.Boxes[0].Text);
    std::string seen = ReadBytes(report);
    EXPECT_NE(std::string::npos, seen.find("driver list 1\n")) << seen;
    EXPECT_NE(std::string::npos, seen.find("current driver 2\n")) << seen;
    EXPECT_NE(std::string::npos, seen.find("apply 1\n")) << seen;
    EXPECT_EQ(DRIVER_DX8, AsDword(Stored("CurrentDriver")));
    EXPECT_EQ("MZ variant opengl32.dx8", ActiveDll());
}

// DirectX 9 cannot be listed, and neither can the DirectX 8 that the page
// goes back to: the page stops there, on the product disabled with its
// lists emptied, so that OK puts in place and saves what it shows, not a
// variant whose devices are unknown.
TEST_F(SheetProcess, FailedDriverChangeWhoseReturnFailsTooEndsDisabled)
{
    std::string report = scratch_ / "report.txt";
    ChildRun run = RunWithout({"d3d8", "d3d9"}, "SheetDriverChange", Arguments() + " 2 \"" + report + "\"");
    ASSERT_FALSE(run.TimedOut) << "the two variants went back and forth";
    EXPECT_EQ(0u, run.ExitCode);
    ASSERT_EQ(2u, run.Boxes.size()) << "one failure for each variant, then no more";
    EXPECT_EQ("Direct3D initialization failed\n\nPlease install DirectX 9.0 or later", run.Boxes[0].Text);
    EXPECT_EQ("Direct3D initialization failed\n\nPlease install DirectX 8.0 or later", run.Boxes[1].Text);
    std::string seen = ReadBytes(report);
    EXPECT_NE(std::string::npos, seen.find("driver list 3\n")) << "the Disable entry: " << seen;
    EXPECT_NE(std::string::npos, seen.find("current driver 0\n")) << seen;
    EXPECT_NE(std::string::npos, seen.find("apply 1\n")) << seen;
    EXPECT_NE(std::string::npos, seen.find("display entries 1\n")) << "only the default entry: " << seen;
    EXPECT_EQ(DRIVER_DISABLED, AsDword(Stored("CurrentDriver")));
    EXPECT_EQ(RENDER_NONE, AsDword(Stored("Rendering")));
    EXPECT_EQ(VariantBytes(DRIVER_DISABLED), ActiveDll()) << "the system's own DLL back in place";
}

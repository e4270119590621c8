// Kestrune.exe on a Japanese Windows, whose ANSI code page is 932: an
// install folder whose name ends in 表, a character whose second byte is
// 0x5C, the backslash. The folder needs its backslash like any other, with
// "InstallLocation" written with or without one, and when the program
// takes the folder it is started from. These cases run in e2e.cp932, whose
// test program Wine starts with the Japanese locale (tests/CMakeLists.txt).
#include "e2e/e2e_support.h"

#include "support/code_page_932.h"

class JapaneseFolderOnCodePage932 : public EndToEndTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(932u, GetACP()) << "these runs need the ANSI code page 932: the locale ja_JP.UTF-8 (scripts/setup "
                                     "makes it) and LANG and LC_ALL set to it (e2e.cp932 sets them)";
        EndToEndTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA(Folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        for (const char *name : {"opengl32.dx9", "opengl32.ms"})
            ASSERT_TRUE(WriteBytes(Folder + "\\" + name, InFolder(name)));
    }
    void TearDown() override
    {
        RemoveTree(Folder + "\\");
        EndToEndTest::TearDown();
    }

    // The folder's own files, unlike the demo installation's, so that the
    // DLL in place tells which folder it came from.
    static std::string InFolder(const char *name) { return FileContent(name) + " in the folder " KST_HYOU; }

    const std::string Folder = "C:\\Program Files\\Kestrune " KST_HYOU;
};

// "-dx9" and "-default" on Windows 98 and XP, with "InstallLocation"
// written with and without its backslash, and without one from the folder.
TEST_F(JapaneseFolderOnCodePage932, SilentSwitchesOnWindows98AndXP)
{
    struct Where {
        const char *Title;
        bool InstallLocation, Backslash;
    } places[] = {
        {"\"InstallLocation\" without its backslash", true, false},
        {"\"InstallLocation\" with its backslash", true, true},
        {"no \"InstallLocation\", started from the folder", false, false},
    };
    for (const char *version : {"win98", "winxp"}) {
        for (const Where &where : places) {
            bool nt = std::string(version) == "winxp";
            SCOPED_TRACE(std::string(where.Title) + (nt ? ", on XP" : ", on Windows 98"));
            TearDown();
            SetUp();
            if (where.InstallLocation)
                WriteString(HKEY_LOCAL_MACHINE, SettingsKey, "InstallLocation", Folder + (where.Backslash ? "\\" : ""));
            else
                DeleteValue(HKEY_LOCAL_MACHINE, SettingsKey, "InstallLocation");
            KestruneRun run;
            run.Version = version;
            run.Directory = where.InstallLocation ? "C:\\" : Folder;
            run.Arguments = "-dx9";
            ChildRun dx9 = Run(run);
            EXPECT_EQ(0u, dx9.ExitCode) << "-dx9";
            EXPECT_TRUE(dx9.Boxes.empty()) << "-dx9";
            EXPECT_EQ(InFolder("opengl32.dx9"), ActiveDll(version)) << "-dx9";
            EXPECT_EQ(3u, AsDword(Setting("CurrentDriver"))) << "-dx9";

            run.Arguments = "-default";
            ChildRun disabled = Run(run);
            EXPECT_EQ(0u, disabled.ExitCode) << "-default";
            EXPECT_TRUE(disabled.Boxes.empty()) << "-default";
            if (nt)
                EXPECT_EQ(0u, Helper().Report().Redirection) << "-default";
            else
                EXPECT_EQ(InFolder("opengl32.ms"), ActiveDll(version)) << "-default";
            EXPECT_EQ(0u, AsDword(Setting("CurrentDriver"))) << "-default";
        }
    }
}

// The window's OK with DirectX 9 chosen puts the folder's variant in place.
TEST_F(JapaneseFolderOnCodePage932, OkInTheWindowOnWindows98AndXP)
{
    for (const char *version : {"win98", "winxp"}) {
        for (bool backslash : {false, true}) {
            SCOPED_TRACE(std::string(backslash ? "with" : "without") + " its backslash, on " + version);
            TearDown();
            SetUp();
            SaveAFirstRun(version, "-dx8");
            WriteString(HKEY_LOCAL_MACHINE, SettingsKey, "InstallLocation", Folder + (backslash ? "\\" : ""));
            bool pressed = false;
            KestruneRun run;
            run.Version = version;
            run.WhileRunning = ChooseDriverAndPressOk(2, &pressed);
            ChildRun result = Run(run);
            EXPECT_TRUE(pressed);
            EXPECT_EQ(0u, result.ExitCode);
            EXPECT_TRUE(result.Boxes.empty()) << result.Boxes.size() << " boxes, the first \""
                                              << (result.Boxes.empty() ? "" : result.Boxes[0].Text) << "\"";
            EXPECT_EQ(InFolder("opengl32.dx9"), ActiveDll(version));
            EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
        }
    }
}

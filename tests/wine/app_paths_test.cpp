// Start-up's directories as the program builds them from the real Windows
// directory on each family, and the run refused when the Windows directory
// cannot be found or is too long (a failure Wine never gives, so the probe
// answers for GetWindowsDirectoryA).
#include <windows.h>

#include <string>

#include "support/process.h"
#include "support/program_test.h"

using AppPathsAtStartUp = ProgramTest;

// Runs the AppPaths probe once as each Windows version and compares the three lines it writes with
// paths built here from the real Windows directory.
TEST_F(AppPathsAtStartUp, BuiltFromTheWindowsDirectoryOnWindows98AndXP)
{
    char windows[MAX_PATH];
    ASSERT_NE(0u, GetWindowsDirectoryA(windows, sizeof windows));
    // GetWindowsDirectoryA normally leaves off the final backslash, while the program's
    // directories end in one.
    std::string dir = std::string(windows) + "\\";
    struct Case {
        const char *Version;  // null: XP
        const char *System;
    } cases[] = {{"win98", "system\\"}, {nullptr, "system32\\"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Version ? c.Version : "winxp");
        std::string out = scratch()->Path() + "paths.txt";
        // Both rounds use the same file name, so the old file is removed; otherwise a run that
        // wrote nothing could be judged by the earlier result.
        DeleteFileA(out.c_str());
        ChildRun run = RunProbe("AppPaths", "real 0 " + out, c.Version);
        ASSERT_TRUE(run.Started);
        EXPECT_EQ(0u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty());
        EXPECT_EQ(dir + "\n" + dir + c.System + "\n" + dir + "kestrune\\\n", ReadBytes(out));
    }
}

TEST_F(AppPathsAtStartUp, AWindowsDirectoryNotFoundOrTooLongEndsTheRun)
{
    struct Case {
        const char *Answer;
        const char *Message;
    } cases[] = {
        {"fail", "Unable to find the Windows directory"},
        {"long", "The Windows directory path is too long"},
    };
    // Two versions, two answers and both quiet settings make eight runs, each in a process of its
    // own.
    for (const char *version : {"win98", "winxp"}) {
        for (const Case &c : cases) {
            for (bool quiet : {false, true}) {
                SCOPED_TRACE(std::string(c.Answer) + " on " + version + (quiet ? ", quiet" : ""));
                std::string out = scratch()->Path() + "paths.txt";
                ChildRun run = RunProbe("AppPaths", std::string(c.Answer) + (quiet ? " 1 " : " 0 ") + out,
                                        std::string(version) == "winxp" ? nullptr : version);
                ASSERT_TRUE(run.Started);
                // A refusal exits with 1; the probe's own errors use 2 and 3, so they cannot be
                // mistaken for it.
                EXPECT_EQ(1u, run.ExitCode);
                EXPECT_FALSE(PathExists(out)) << "the run ended before it went on";
                // A quiet run must still end with the same exit code, but without showing a box,
                // so there is no text left to check.
                if (quiet) {
                    EXPECT_TRUE(run.Boxes.empty());
                    continue;
                }
                ASSERT_EQ(1u, run.Boxes.size());
                EXPECT_EQ("Fatal Error!", run.Boxes[0].Caption);
                EXPECT_EQ(c.Message, run.Boxes[0].Text);
            }
        }
    }
}

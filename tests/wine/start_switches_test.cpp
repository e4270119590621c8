// The start switches' re-launch, for real under Wine, in a process of its
// own (the probe), which it ends. The program re-launched is a recorder
// that writes its command line to a file.
#include <windows.h>

#include <string>
#include <vector>

#include "startup/command_line.h"
#include "support/recorder_test.h"

namespace {

class StartSwitches : public RecorderTest {};

}  // namespace

TEST_F(StartSwitches, RelaunchDetachedWithThePlainSwitch)
{
    std::string blanks = PlaceRecorder("Program Files\\Kst Demo");
    std::string plain = PlaceRecorder("bin");
    std::string exact = PlaceRecorderAtLength(TokenSize - 1);
    struct {
        const char *Name;
        std::string CommandLine;
        std::string Expected;
    } cases[] = {
        {"words after the switch", plain + "\t-FILTERSTART -x", "\"" + plain + "\" -filter -x"},
        {"unquoted path with blanks", blanks + " -SilentStart", RelaunchLine(blanks, "-silent", true)},
        {"quoted path with blanks", "\"" + blanks + "\" -loadstart", RelaunchLine(blanks, "-load", true)},
        {"path of 259 characters", exact + " -loadstart", "\"" + exact + "\" -load"},
    };
    for (const auto &c : cases) {
        Hold();
        ChildRun run = RunStartSwitches(c.CommandLine);
        ASSERT_TRUE(run.Started) << c.Name;
        EXPECT_FALSE(run.TimedOut) << c.Name << ": waited for the program it started";
        EXPECT_EQ(0u, run.ExitCode) << c.Name;
        EXPECT_TRUE(run.Boxes.empty()) << c.Name;
        EXPECT_TRUE(Records().empty()) << c.Name << ": the recorder ran before it was released";
        EXPECT_TRUE(RecorderRunning()) << c.Name << ": no recorder started";
        Release();
        EXPECT_EQ(std::vector<std::string>{c.Expected}, Records()) << c.Name;
    }
}

TEST_F(StartSwitches, RelaunchNothingElse)
{
    std::string twoBlanks = PlaceRecorder("Program  Files");
    std::string capitals = PlaceRecorder("Kst Demo", "RECORDER.EXE");
    std::string plain = PlaceRecorder("bin");
    std::string exact = PlaceRecorderAtLength(TokenSize - 1);
    const DWORD Returned = 7;  // the probe's code when HandleStartSwitches returned
    struct {
        const char *Name;
        std::string CommandLine;
        DWORD ExitCode;
    } cases[] = {
        // The path rebuilt with one blank names no file: nothing starts,
        // and the process still ends.
        {"two blanks in the path", twoBlanks + " -loadstart", 0},
        {"capital EXE", "\"" + capitals + "\" -loadstart", Returned},
        {"no start switch", "\"" + plain + "\" -load", Returned},
        {"switch in the fifth word", plain + " a b c -loadstart", Returned},
        {"longer word", plain + " -loadstartx", Returned},
        // Cut to 259 characters this path would name the recorder.
        {"path of 260 characters", exact + "x -loadstart", Returned},
    };
    for (const auto &c : cases) {
        Hold();
        ChildRun run = RunStartSwitches(c.CommandLine);
        ASSERT_TRUE(run.Started) << c.Name;
        EXPECT_FALSE(run.TimedOut) << c.Name;
        EXPECT_EQ(c.ExitCode, run.ExitCode) << c.Name;
        EXPECT_FALSE(RecorderRunning()) << c.Name << ": a recorder was started";
        Release();
        EXPECT_TRUE(Records().empty()) << c.Name;
    }
}

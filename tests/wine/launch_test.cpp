// LaunchProgram, starting programs for real under Wine. The program started
// is a recorder that writes its command line to a file.
#include <windows.h>

#include <string>
#include <vector>

#include "common/launch.h"
#include "common/program_line.h"
#include "support/recorder_test.h"

namespace {

// Adds nothing to RecorderTest; it gives these tests their own group name.
class LaunchTest : public RecorderTest {};

}  // namespace

TEST_F(LaunchTest, LaunchProgramWaitsForTheProgram)
{
    std::string dir = scratch()->Path() + "Program Files\\Kst Demo\\";
    std::string path = PlaceRecorder("Program Files\\Kst Demo");
    // This is the file that "bin" and "recorder.exe" name when joined without a backslash. The
    // copy inside bin is there as a decoy: if LaunchProgram added the backslash, that one would
    // run and its record would differ.
    std::string glued = PlaceRecorder("", "binrecorder.exe");
    PlaceRecorder("bin");
    // Long enough that a caller that does not wait returns before the
    // recorder has written.
    SetEnvironmentVariableA("KST_RECORDER_SLEEP", "200");
    struct {
        const char *Name;
        std::string Directory;
        // The flags tell a null pointer from an empty string, which a std::string cannot do.
        bool HasDirectory;
        std::string Program;
        bool HasProgram;
        const char *Arguments;
        std::string Expected;
    } cases[] = {
        {"directory and program", dir, true, "recorder.exe", true, "C:\\my dir\\kestrune.log",
         path + " C:\\my dir\\kestrune.log"},
        {"directory and program, no arguments", dir, true, "recorder.exe", true, nullptr, path},
        {"program alone", "", false, path, true, "-x", path + " -x"},
        {"directory without its backslash", scratch()->Path() + "bin", true, "recorder.exe", true, "-y", glued + " -y"},
    };
    for (const auto &c : cases) {
        DeleteFileA(record_.c_str());
        EXPECT_EQ(1, LaunchProgram(c.HasDirectory ? c.Directory.c_str() : nullptr,
                                   c.HasProgram ? c.Program.c_str() : nullptr, c.Arguments, 1))
            << c.Name;
        EXPECT_EQ(std::vector<std::string>{c.Expected}, Records()) << c.Name;
    }
    // The command-line form: the first four words, the path joined back.
    DeleteFileA(record_.c_str());
    // The path has two spaces, in "Program Files" and "Kst Demo", so it takes three words if the
    // scratch path has none; "-a" is the fourth and "b" the fifth.
    std::string line = path + " -a b";
    EXPECT_EQ(1, LaunchProgram(nullptr, nullptr, line.c_str(), 1));
    EXPECT_EQ(std::vector<std::string>{RelaunchLine(path, "-a")}, Records()) << "the fifth word is dropped";
}

TEST_F(LaunchTest, LaunchProgramWithoutWaitReturnsWhileItRuns)
{
    std::string path = PlaceRecorder("Program Files\\Kst Demo");
    std::string dir = path.substr(0, path.size() - strlen("recorder.exe"));
    // Must come before the launch, so that the recorder cannot write and finish before the two
    // checks that follow.
    Hold();
    EXPECT_EQ(1, LaunchProgram(dir.c_str(), "recorder.exe", "C:\\kestrune.log", 0));
    EXPECT_TRUE(Records().empty()) << "the recorder ran before it was released";
    EXPECT_TRUE(RecorderRunning());
    Release();
    EXPECT_EQ(std::vector<std::string>{path + " C:\\kestrune.log"}, Records());
}

TEST_F(LaunchTest, LaunchProgramStartsNothingItCannotName)
{
    // The longest path that still fits, 259 characters. Taking off the 12 of "recorder.exe" leaves
    // a directory of 247, and the 13 of "recorder.exex" bring it to 260, one too many.
    std::string exact = PlaceRecorderAtLength(TokenSize - 1);
    std::string dir = exact.substr(0, exact.size() - strlen("recorder.exe"));
    std::string longLine = exact + "x -a";
    std::string longProgram = exact + "x";
    struct {
        const char *Name;
        const char *Directory;
        const char *Program;
        const char *Arguments;
    } cases[] = {
        {"missing file", dir.c_str(), "missing.exe", nullptr},
        // Each of these, cut to 259 characters, would name the recorder.
        {"joined path of 260 characters", dir.c_str(), "recorder.exex", nullptr},
        {"program of 260 characters", nullptr, longProgram.c_str(), "-a"},
        {"command line whose path has 260 characters", nullptr, nullptr, longLine.c_str()},
    };
    for (const auto &c : cases) {
        // A recorder started by mistake is held running, so RecorderRunning can see it instead of
        // missing one that has already ended.
        Hold();
        // The result is 1 although nothing starts, so a caller cannot use it to detect a failed
        // launch.
        EXPECT_EQ(1, LaunchProgram(c.Directory, c.Program, c.Arguments, 0)) << c.Name;
        EXPECT_FALSE(RecorderRunning()) << c.Name << ": a recorder was started";
        Release();
        EXPECT_TRUE(Records().empty()) << c.Name;
    }
}

// Starting programs for real under Wine: the start-switch re-launch (in a
// process of its own, which it ends) and LaunchProgram. The program started
// is a recorder that writes its command line to a file.
#include <windows.h>
#include <tlhelp32.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "common/launch.h"
#include "startup/command_line.h"
#include "startup/start_switches.h"
#include "support/process.h"
#include "support/program_test.h"

namespace {

const DWORD RecorderTimeoutMs = 20000;

class LaunchTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        record_ = *scratch() / "record.txt";
        SetEnvironmentVariableA("KST_RECORDER_OUT", record_.c_str());
        ASSERT_EQ(std::string::npos, scratch()->Path().find(' '))
            << "the expected command lines count the blanks of the paths made here: " << scratch()->Path();
    }

    void TearDown() override
    {
        Release();  // a recorder started where none should be must not linger
        for (const char *name : {"KST_RECORDER_OUT", "KST_RECORDER_HOLD", "KST_RECORDER_SLEEP", "KST_PROBE_COMMAND_LINE"})
            SetEnvironmentVariableA(name, nullptr);
        ProgramTest::TearDown();
    }

    // Copies the recorder into the scratch directory's relativeDir (made
    // with its parents) under name; returns its full path.
    std::string PlaceRecorder(const std::string &relativeDir, const std::string &name = "recorder.exe")
    {
        std::string dir = scratch()->Path();
        size_t start = 0;
        while (start < relativeDir.size()) {
            size_t end = relativeDir.find('\\', start);
            if (end == std::string::npos)
                end = relativeDir.size();
            dir += relativeDir.substr(start, end - start) + "\\";
            CreateDirectoryA(dir.c_str(), nullptr);
            start = end + 1;
        }
        std::string path = dir + name;
        EXPECT_TRUE(CopyFileA((TestProgramDir() + "kst_recorder.exe").c_str(), path.c_str(), FALSE))
            << "copying the recorder to " << path << ", error " << GetLastError();
        return path;
    }

    // A recorder path of exactly length characters, in a directory made for it.
    std::string PlaceRecorderAtLength(size_t length)
    {
        size_t directory = length - scratch()->Path().size() - 1 - strlen("recorder.exe");
        return PlaceRecorder(std::string(directory, 'd'));
    }

    // Recorders started from now on wait for Release before they write.
    void Hold()
    {
        Release();
        static int counter;
        char name[64];
        snprintf(name, sizeof name, "kst-recorder-%lu-%d", GetCurrentProcessId(), ++counter);
        go_ = CreateEventA(nullptr, TRUE, FALSE, (std::string(name) + ".go").c_str());
        SetEnvironmentVariableA("KST_RECORDER_HOLD", name);
        DeleteFileA(record_.c_str());
    }

    // Lets held recorders write, and waits until every recorder has ended,
    // so that none is left running into the next check. The event stays
    // open until then: a recorder still starting would otherwise open a
    // new event of that name, never set.
    void Release()
    {
        if (go_)
            SetEvent(go_);
        for (DWORD id : RecorderProcesses()) {
            HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
            if (process) {
                EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, RecorderTimeoutMs)) << "a recorder did not end";
                CloseHandle(process);
            }
        }
        if (go_)
            CloseHandle(go_);
        go_ = nullptr;
    }

    // The running copies of the recorder (a held one stays alive).
    static std::vector<DWORD> RecorderProcesses()
    {
        std::vector<DWORD> ids;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
            std::string name = entry.szExeFile;
            for (char &c : name)
                c = (char)tolower((unsigned char)c);
            if (name.find("recorder") != std::string::npos)
                ids.push_back(entry.th32ProcessID);
        }
        CloseHandle(snapshot);
        return ids;
    }

    static bool RecorderRunning() { return !RecorderProcesses().empty(); }

    // The command lines recorded, one per recorder run.
    std::vector<std::string> Records()
    {
        std::vector<std::string> lines;
        std::string bytes = ReadBytes(record_);
        size_t start = 0, end;
        while ((end = bytes.find('\n', start)) != std::string::npos) {
            lines.push_back(bytes.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    // The command line that a re-launch of path with plain builds: each
    // blank of the path was a word boundary, and each joined word is
    // passed on as a one-blank token.
    static std::string RelaunchLine(const std::string &path, const std::string &plain)
    {
        std::string line = path;
        for (char c : path) {
            if (c == ' ')
                line += "  ";
        }
        return line + " " + plain;
    }

    ChildRun RunStartSwitches(const std::string &commandLine)
    {
        SetEnvironmentVariableA("KST_PROBE_COMMAND_LINE", commandLine.c_str());
        return RunProbe("StartSwitches", "", nullptr, 10000);
    }

    std::string record_;
    HANDLE go_ = nullptr;
};

TEST_F(LaunchTest, StartSwitchRelaunchesDetachedWithThePlainSwitch)
{
    std::string blanks = PlaceRecorder("Program Files\\Kst Demo");
    std::string plain = PlaceRecorder("bin");
    std::string exact = PlaceRecorderAtLength(TokenSize - 1);
    struct {
        const char *Name;
        std::string CommandLine;
        std::string Expected;
    } cases[] = {
        {"words after the switch", plain + "\t-FILTERSTART -x", plain + " -filter -x"},
        {"unquoted path with blanks", blanks + " -SilentStart", RelaunchLine(blanks, "-silent")},
        {"quoted path with blanks", "\"" + blanks + "\" -loadstart", RelaunchLine(blanks, "-load")},
        {"path of 259 characters", exact + " -loadstart", exact + " -load"},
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

TEST_F(LaunchTest, StartSwitchRelaunchesNothingElse)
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

TEST_F(LaunchTest, LaunchProgramWaitsForTheProgram)
{
    std::string dir = scratch()->Path() + "Program Files\\Kst Demo\\";
    std::string path = PlaceRecorder("Program Files\\Kst Demo");
    std::string glued = PlaceRecorder("", "binrecorder.exe");
    PlaceRecorder("bin");
    // Long enough that a caller that does not wait returns before the
    // recorder has written.
    SetEnvironmentVariableA("KST_RECORDER_SLEEP", "200");
    struct {
        const char *Name;
        std::string Directory;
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
    std::string line = path + " -a b";
    EXPECT_EQ(1, LaunchProgram(nullptr, nullptr, line.c_str(), 1));
    EXPECT_EQ(std::vector<std::string>{RelaunchLine(path, "-a")}, Records()) << "the fifth word is dropped";
}

TEST_F(LaunchTest, LaunchProgramWithoutWaitReturnsWhileItRuns)
{
    std::string path = PlaceRecorder("Program Files\\Kst Demo");
    std::string dir = path.substr(0, path.size() - strlen("recorder.exe"));
    Hold();
    EXPECT_EQ(1, LaunchProgram(dir.c_str(), "recorder.exe", "C:\\kestrune.log", 0));
    EXPECT_TRUE(Records().empty()) << "the recorder ran before it was released";
    EXPECT_TRUE(RecorderRunning());
    Release();
    EXPECT_EQ(std::vector<std::string>{path + " C:\\kestrune.log"}, Records());
}

TEST_F(LaunchTest, LaunchProgramStartsNothingItCannotName)
{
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
        Hold();
        EXPECT_EQ(1, LaunchProgram(c.Directory, c.Program, c.Arguments, 0)) << c.Name;
        EXPECT_FALSE(RecorderRunning()) << c.Name << ": a recorder was started";
        Release();
        EXPECT_TRUE(Records().empty()) << c.Name;
    }
}

}  // namespace

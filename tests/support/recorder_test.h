// Starting programs for real under Wine, with a recorder in place of the
// program started.
#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/process.h"
#include "support/program_test.h"

inline constexpr DWORD RecorderTimeoutMs = 20000;

// The fixture of the tests that start programs for real: a recorder, which
// writes the command line it was started with to a file of the scratch
// directory, placed where a test wants it, held until released, and the
// start switches run in a process of their own (the probe), which they end.
class RecorderTest : public ProgramTest {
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
    // passed on as a one-blank token. The start switches' re-launch quotes
    // the path; LaunchProgram does not.
    static std::string RelaunchLine(const std::string &path, const std::string &plain, bool quoted = false)
    {
        std::string line = quoted ? "\"" + path + "\"" : path;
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

// Starting programs of this build from a test, reading the message boxes
// they show (each is read, then dismissed with OK) and their exit codes.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/box_catcher.h"

// The directory of the running test program, with a trailing backslash.
std::string TestProgramDir();

struct ChildRun {
    bool Started = false;
    bool TimedOut = false;  // killed after the time-out
    DWORD ProcessId = 0;
    DWORD ExitCode = 0;
    std::vector<ScreenBox> Boxes;
};

// Every process of one run as the system reports it: the started process
// is put in this job before it runs, and the processes it starts join the
// job with it. A test can tell a run that started another process from
// one that did all in its own.
class ProcessLog {
public:
    ProcessLog();
    ~ProcessLog();
    ProcessLog(const ProcessLog &) = delete;
    ProcessLog &operator=(const ProcessLog &) = delete;

    HANDLE Job() const { return job_; }
    // Takes the events until no process of the job is left, for up to
    // timeoutMs; false when some are still running then.
    bool WaitUntilAllEnded(DWORD timeoutMs = 60000);
    // The ids of the processes in the order they joined.
    std::vector<DWORD> Started() const;
    // Whether process started joined before process ended ended, as far
    // as the events taken so far show.
    bool StartedBeforeEnd(DWORD started, DWORD ended) const;
    // The events taken so far, for messages: "start 12, start 14, end 12".
    std::string Describe() const;

private:
    void Take(DWORD timeoutMs);

    struct Event {
        bool Start;
        DWORD ProcessId;
    };
    HANDLE job_ = nullptr;
    HANDLE port_ = nullptr;
    bool allEnded_ = false;
    std::vector<Event> events_;
};

// Runs commandLine (its first word the program, quoted when it has blanks)
// in directory, or the current one, until it ends; kills it after
// timeoutMs. environment, when given, is a Windows environment block.
// whileRunning, when given, is called once the process has started (with
// its process id) and may drive its windows; the run then waits for the end.
// log, when given, receives the process and those it starts.
ChildRun RunWatched(const std::string &application, const std::string &commandLine, DWORD timeoutMs = 30000,
                    const char *directory = nullptr, const char *environment = nullptr,
                    const std::function<void(DWORD processId)> &whileRunning = nullptr, ProcessLog *log = nullptr);

// This process's environment with the given variables set (or, with a
// null value, removed), as a Windows environment block for RunWatched.
std::string EnvironmentWith(const std::vector<std::pair<std::string, const char *>> &changes);

// The first visible top-level window of processId with the given title;
// waits up to timeoutMs for it.
HWND WaitForWindow(DWORD processId, const char *title, DWORD timeoutMs = 20000);

// Runs a kst_probe.exe scenario. version names the emulated Windows
// ("win98", "nt40", "win2k", "win95"); none means XP.
ChildRun RunProbe(const std::string &scenario, const std::string &arguments = "", const char *version = nullptr,
                  DWORD timeoutMs = 30000);

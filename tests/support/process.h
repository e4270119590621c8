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
    DWORD ExitCode = 0;
    std::vector<ScreenBox> Boxes;
};

// Runs commandLine (its first word the program, quoted when it has blanks)
// in directory, or the current one, until it ends; kills it after
// timeoutMs. environment, when given, is a Windows environment block.
// whileRunning, when given, is called once the process has started (with
// its process id) and may drive its windows; the run then waits for the end.
ChildRun RunWatched(const std::string &application, const std::string &commandLine, DWORD timeoutMs = 30000,
                    const char *directory = nullptr, const char *environment = nullptr,
                    const std::function<void(DWORD processId)> &whileRunning = nullptr);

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

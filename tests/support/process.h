// Starting programs of this build from a test, reading the message boxes
// they show (each is read, then dismissed with OK) and their exit codes.
#pragma once
#include <windows.h>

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
ChildRun RunWatched(const std::string &application, const std::string &commandLine, DWORD timeoutMs = 30000,
                    const char *directory = nullptr, const char *environment = nullptr);

// Runs a kst_probe.exe scenario. version names the emulated Windows
// ("win98", "nt40", "win2k", "win95"); none means XP.
ChildRun RunProbe(const std::string &scenario, const std::string &arguments = "", const char *version = nullptr,
                  DWORD timeoutMs = 30000);

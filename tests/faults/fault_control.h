// Runs of the program inside the test program: each run is a thread that
// enters the program's run (RunKestrune) with a command line, under the
// counting table of the platform's calls (support/counting_platform.h),
// which counts every call the run makes and fails one, or a kind of them
// from one on, or ends the run at it, as the plan says. When a run's thread
// ends, the handles it left open are closed, as the end of its process
// would close them.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/counting_platform.h"

struct FaultedRun {
    bool Ended = false;   // the thread ended within the time-out
    bool Killed = false;  // ended at the planned call
    DWORD ExitCode = 0;   // the program's, as the run returned it or its end of the process gave it
    std::vector<std::string> Calls;  // every counted call, described ("RegSetValueExA HKLM\...\Kestrune CurrentDriver")
    std::vector<FaultBox> Boxes;
    int LeftOpen = 0;  // handles the run left open, closed when it ended
};

// Runs the program with arguments (after the program's name) as a thread
// of this process under plan, with the settings given (the Windows
// directory of the test's machine, bounds on its waits). whileRunning,
// when given, runs on the calling thread once the run has started, with
// the run's thread; it may drive the run's window. A run still going after
// timeoutMs is ended and counts as not Ended.
FaultedRun RunFaulted(const std::string &arguments, const FaultPlan &plan, const CountingSettings &settings,
                      const std::function<void(HANDLE thread)> &whileRunning = nullptr, DWORD timeoutMs = 30000);

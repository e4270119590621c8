// The runs of the program as threads of the test program, each under the
// counting table of the platform's calls.
#include "faults/fault_control.h"

#include "startup/run_program.h"

namespace {

struct RunStart {
    std::string CommandLine;
    std::string Arguments;
};

DWORD WINAPI RunThread(void *context)
{
    RunStart *start = static_cast<RunStart *>(context);
    // The program's resources are the test program's own.
    return (DWORD)RunKestrune(start->CommandLine.c_str(), start->Arguments.c_str(), nullptr);
}

}  // namespace

FaultedRun RunFaulted(const std::string &arguments, const FaultPlan &plan, const CountingSettings &settings,
                      const std::function<void(HANDLE thread)> &whileRunning, DWORD timeoutMs)
{
    RunStart start = {"\"C:\\Program Files\\Vantrel Kestrune\\Kestrune.exe\" " + arguments, arguments};
    FaultedRun run;
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, RunThread, &start, CREATE_SUSPENDED, &threadId);
    if (thread == nullptr)
        return run;
    StartCounting(threadId, plan, settings);
    ResumeThread(thread);
    if (whileRunning)
        whileRunning(thread);
    run.Ended = WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
    if (!run.Ended) {
        TerminateThread(thread, KilledExitCode);
        WaitForSingleObject(thread, INFINITE);
    }
    GetExitCodeThread(thread, &run.ExitCode);
    CloseHandle(thread);
    run.Killed = CountedRunKilled();
    run.Calls = CallsSoFar();
    run.Boxes = BoxesSoFar();
    run.LeftOpen = StopCounting();
    return run;
}

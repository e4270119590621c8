#include "support/process.h"

std::string TestProgramDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

ChildRun RunWatched(const std::string &application, const std::string &commandLine, DWORD timeoutMs,
                    const char *directory, const char *environment)
{
    ChildRun run;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    if (!CreateProcessA(application.empty() ? nullptr : application.c_str(), &line[0], nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED, const_cast<char *>(environment), directory, &startup, &process))
        return run;
    run.Started = true;
    {
        BoxCatcher catcher(process.dwProcessId);
        ResumeThread(process.hThread);
        if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_TIMEOUT) {
            run.TimedOut = true;
            TerminateProcess(process.hProcess, 255);
            WaitForSingleObject(process.hProcess, 5000);
        }
        GetExitCodeProcess(process.hProcess, &run.ExitCode);
        run.Boxes = catcher.Boxes();
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

ChildRun RunProbe(const std::string &scenario, const std::string &arguments, const char *version,
                  DWORD timeoutMs)
{
    std::string program = TestProgramDir() + "kst_probe" + (version ? std::string("_") + version : "") + ".exe";
    std::string line = "\"" + program + "\" " + scenario + (arguments.empty() ? "" : " " + arguments);
    return RunWatched(program, line, timeoutMs);
}

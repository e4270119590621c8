#include "support/process.h"

std::string TestProgramDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

ChildRun RunWatched(const std::string &application, const std::string &commandLine, DWORD timeoutMs,
                    const char *directory, const char *environment,
                    const std::function<void(DWORD processId)> &whileRunning)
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
        if (whileRunning)
            whileRunning(process.dwProcessId);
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

std::string EnvironmentWith(const std::vector<std::pair<std::string, const char *>> &changes)
{
    std::vector<std::string> entries;
    char *block = GetEnvironmentStringsA();
    for (const char *entry = block; *entry; entry += strlen(entry) + 1) {
        std::string text = entry;
        bool replaced = false;
        for (const auto &change : changes) {
            std::string prefix = change.first + "=";
            replaced = replaced || lstrcmpiA(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
        }
        if (!replaced)
            entries.push_back(text);
    }
    FreeEnvironmentStringsA(block);
    for (const auto &change : changes) {
        if (change.second)
            entries.push_back(change.first + "=" + change.second);
    }
    std::string result;
    for (const std::string &entry : entries)
        result += entry + '\0';
    return result + '\0';
}

struct WindowSearch {
    DWORD ProcessId;
    const char *Title;
    HWND Found;
};

static BOOL CALLBACK MatchWindow(HWND window, LPARAM context)
{
    auto *search = reinterpret_cast<WindowSearch *>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char title[256] = "";
    if (owner == search->ProcessId && IsWindowVisible(window)) {
        SendMessageTimeoutA(window, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG,
                            2000, nullptr);
        if (lstrcmpA(title, search->Title) == 0) {
            search->Found = window;
            return FALSE;
        }
    }
    return TRUE;
}

HWND WaitForWindow(DWORD processId, const char *title, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    do {
        WindowSearch search{processId, title, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.Found)
            return search.Found;
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

// kst_bench.exe: times whole-process runs of the programs under test and of
// their floors, from inside Windows (here Wine), the way a shell or a
// start-up entry would start them.
//
//   kst_bench.exe PLAN ROUNDS RESULTS [memory]
//
// PLAN holds one case per line, five fields separated by tabs:
//   name  windows-version  window-title  preparation  command-line
// "-" leaves a field empty. The Windows version ("win98", "winxp", ...) is
// set for the program's file name before each run, as Wine reads it per
// program. A window title makes the run end once a visible top-level window
// of that title belongs to the new process: the time taken is the time to
// the visible window, after which the window is cancelled and the process
// waited for. The preparation "copy:FROM|TO" copies a file before the run
// (outside the time taken), to give each run the same starting state.
//
// Every case runs once per round after one warm-up round that is not
// recorded: in plan order in the even rounds and in reverse order in the
// odd ones, so that of a program and its floor, planned one after the
// other, each runs first in half the rounds. RESULTS gets one line per run:
//   name  round  microseconds  exit-code
// with microseconds -1 when the run failed (no process, no window, hung).
// With "memory" the third field is instead the peak of the process's
// committed private memory in bytes (PeakPagefileUsage), asked of the
// running process every millisecond (a process that has ended no longer
// answers); a window run is asked until its window is visible and for
// half a second more.
//
// For the whole benchmark the runner keeps a window of its own, hidden: it
// holds Wine's desktop, whose process would otherwise end whenever no
// program uses it and start again inside the next run that does.
#include <windows.h>
#include <prsht.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

struct Case {
    std::string Name, Version, Window, Preparation, CommandLine;
};

static std::string Field(const std::string &text)
{
    return text == "-" ? std::string() : text;
}

static std::vector<Case> ReadPlan(const char *path)
{
    std::vector<Case> cases;
    FILE *file = fopen(path, "r");
    if (!file)
        return cases;
    char line[8192];
    while (fgets(line, sizeof line, file)) {
        std::vector<std::string> fields;
        std::string current;
        for (const char *at = line; *at && *at != '\n' && *at != '\r'; ++at) {
            if (*at == '\t') {
                fields.push_back(current);
                current.clear();
            } else {
                current += *at;
            }
        }
        fields.push_back(current);
        if (fields.size() != 5)
            continue;
        cases.push_back({fields[0], Field(fields[1]), Field(fields[2]), Field(fields[3]), fields[4]});
    }
    fclose(file);
    return cases;
}

// The file name of the program that a command line starts.
static std::string ProgramName(const std::string &commandLine)
{
    std::string path;
    if (!commandLine.empty() && commandLine[0] == '"')
        path = commandLine.substr(1, commandLine.find('"', 1) - 1);
    else
        path = commandLine.substr(0, commandLine.find(' '));
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

static void SetWindowsVersion(const std::string &program, const std::string &version)
{
    std::string keyPath = "Software\\Wine\\AppDefaults\\" + program;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE *>(version.c_str()),
                   (DWORD)version.size() + 1);
    RegCloseKey(key);
}

static int Prepare(const std::string &preparation)
{
    if (preparation.empty())
        return 1;
    if (preparation.compare(0, 5, "copy:") == 0) {
        size_t bar = preparation.find('|');
        if (bar == std::string::npos)
            return 0;
        std::string from = preparation.substr(5, bar - 5), to = preparation.substr(bar + 1);
        SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);
        return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
    }
    return 0;
}

struct WindowSearch {
    DWORD ProcessId;
    const char *Title;
    HWND Found;
};

static BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter)
{
    WindowSearch *search = reinterpret_cast<WindowSearch *>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->ProcessId || !IsWindowVisible(window))
        return TRUE;
    char title[256];
    GetWindowTextA(window, title, sizeof title);
    if (strcmp(title, search->Title) != 0)
        return TRUE;
    search->Found = window;
    return FALSE;
}

static double Seconds(const LARGE_INTEGER &from, const LARGE_INTEGER &to)
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

enum { RunTimeoutMs = 60000 };

// The peak of a running process's committed private memory so far, in
// bytes; 0 once it can no longer be asked.
static SIZE_T PeakPrivateMemory(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakPagefileUsage : 0;
}

// Waits up to timeoutMs for the process to end; while measuring memory,
// asks for its peak every millisecond meanwhile.
static int WaitForEnd(HANDLE process, DWORD timeoutMs, int memory, SIZE_T *peak)
{
    if (!memory)
        return WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    for (DWORD waited = 0; waited < timeoutMs; ++waited) {
        SIZE_T now = PeakPrivateMemory(process);
        if (now > *peak)
            *peak = now;
        if (WaitForSingleObject(process, 1) == WAIT_OBJECT_0)
            return 1;
    }
    return 0;
}

// One run: the time taken in microseconds, or with memory set the peak of
// its committed private memory in bytes; -1 when the run failed.
static long long RunOnce(const Case &run, int memory, DWORD *exitCode)
{
    *exitCode = 0xFFFFFFFF;
    if (!Prepare(run.Preparation))
        return -1;
    SetWindowsVersion(ProgramName(run.CommandLine), run.Version.empty() ? "winxp" : run.Version);
    std::vector<char> line(run.CommandLine.begin(), run.CommandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    LARGE_INTEGER start, end;
    SIZE_T peak = 0;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    long long result = -1;
    if (run.Window.empty()) {
        if (WaitForEnd(process.hProcess, RunTimeoutMs, memory, &peak)) {
            QueryPerformanceCounter(&end);
            result = (long long)(Seconds(start, end) * 1e6);
        }
    } else {
        WindowSearch search = {process.dwProcessId, run.Window.c_str(), nullptr};
        for (DWORD waited = 0; waited < RunTimeoutMs; ++waited) {
            EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
            if (search.Found)
                break;
            if (WaitForEnd(process.hProcess, 1, memory, &peak))
                break;
        }
        if (search.Found) {
            QueryPerformanceCounter(&end);
            result = (long long)(Seconds(start, end) * 1e6);
            // The open window's memory: what it holds once shown.
            if (memory)
                WaitForEnd(process.hProcess, 500, memory, &peak);
            PostMessageA(search.Found, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        }
        if (!WaitForEnd(process.hProcess, RunTimeoutMs, 0, &peak))
            result = -1;
    }
    if (result < 0 && WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    GetExitCodeProcess(process.hProcess, exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (memory && result >= 0)
        result = (long long)peak;
    return result;
}

int main(int argc, char **argv)
{
    if (argc != 4 && !(argc == 5 && strcmp(argv[4], "memory") == 0)) {
        fprintf(stderr, "usage: kst_bench PLAN ROUNDS RESULTS [memory]\n");
        return 2;
    }
    int memory = argc == 5;
    HWND desktopHolder =
        CreateWindowExA(0, "STATIC", "kst_bench", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    std::vector<Case> cases = ReadPlan(argv[1]);
    int rounds = atoi(argv[2]);
    FILE *results = fopen(argv[3], "w");
    if (cases.empty() || rounds <= 0 || !results)
        return 2;
    for (int round = 0; round <= rounds; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case &run = cases[round % 2 == 0 ? i : cases.size() - 1 - i];
            DWORD exitCode;
            long long figure = RunOnce(run, memory, &exitCode);
            if (round > 0)
                fprintf(results, "%s\t%d\t%lld\t%lu\n", run.Name.c_str(), round, figure, (unsigned long)exitCode);
        }
        fflush(results);
    }
    fclose(results);
    DestroyWindow(desktopHolder);
    return 0;
}

// Starting programs of this build from a test, reading the boxes they show
// and their exit codes.
#include "support/process.h"

// Runs child programs and gathers what they did. RunProbe builds a command line for a program
// beside the test and hands it to RunWatched, which creates the process suspended, so that the job
// and the box catcher are in place before its first instruction runs. ProcessLog turns the job's
// completion port messages into an ordered event list; its queries see only what WaitUntilAllEnded
// has taken so far. EnvironmentWith prepares a block for RunWatched, and WaitForWindow lets a
// whileRunning callback find a window to drive.
std::string TestProgramDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

ProcessLog::ProcessLog()
{
    job_ = CreateJobObjectA(nullptr, nullptr);
    // With INVALID_HANDLE_VALUE the call makes a new port tied to no file; the job is attached to
    // it below, before Job() can hand the job out.
    port_ = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {job_, port_};
    SetInformationJobObject(job_, JobObjectAssociateCompletionPortInformation, &association, sizeof association);
}

ProcessLog::~ProcessLog()
{
    CloseHandle(job_);
    CloseHandle(port_);
}

// Moves queued job messages into events_ until the job is empty or the time is up. allEnded_ is
// not set back, so once it is true later calls return at once: a log serves one run.
void ProcessLog::Take(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!allEnded_) {
        // Each wait gets only the time that is left: with timeoutMs 1000 and 400 elapsed, it is
        // 600. Past the limit it is 0, which still takes messages already queued. The unsigned
        // subtraction stays right when GetTickCount wraps.
        DWORD elapsed = GetTickCount() - start;
        DWORD message = 0;
        ULONG_PTR key = 0;
        OVERLAPPED *detail = nullptr;
        if (!GetQueuedCompletionStatus(port_, &message, &key, &detail, elapsed < timeoutMs ? timeoutMs - elapsed : 0))
            return;
        // The new and the ended process come with their id in place of the
        // OVERLAPPED pointer.
        DWORD processId = (DWORD)reinterpret_cast<ULONG_PTR>(detail);
        if (message == JOB_OBJECT_MSG_NEW_PROCESS)
            events_.push_back({true, processId});
        else if (message == JOB_OBJECT_MSG_EXIT_PROCESS || message == JOB_OBJECT_MSG_ABNORMAL_EXIT_PROCESS)
            events_.push_back({false, processId});
        else if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO)
            allEnded_ = true;
    }
}

bool ProcessLog::WaitUntilAllEnded(DWORD timeoutMs)
{
    Take(timeoutMs);
    return allEnded_;
}

std::vector<DWORD> ProcessLog::Started() const
{
    std::vector<DWORD> ids;
    for (const Event &event : events_) {
        if (event.Start)
            ids.push_back(event.ProcessId);
    }
    return ids;
}

bool ProcessLog::StartedBeforeEnd(DWORD started, DWORD ended) const
{
    // The first matching event decides. After "start 12, start 14, end 12", asking for 14 before
    // the end of 12 gives true; had "end 12" come ahead of "start 14", it would give false. When
    // neither event is present, the answer is false.
    for (const Event &event : events_) {
        if (event.Start && event.ProcessId == started)
            return true;
        if (!event.Start && event.ProcessId == ended)
            return false;
    }
    return false;
}

std::string ProcessLog::Describe() const
{
    std::string text;
    for (const Event &event : events_)
        text += (text.empty() ? "" : ", ") + std::string(event.Start ? "start " : "end ") +
                std::to_string(event.ProcessId);
    return text.empty() ? "no process" : text;
}

ChildRun RunWatched(const std::string &application, const std::string &commandLine, DWORD timeoutMs,
                    const char *directory, const char *environment,
                    const std::function<void(DWORD processId)> &whileRunning, ProcessLog *log)
{
    ChildRun run;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessA wants a writable command line, so it gets a copy of the const argument.
    std::string line = commandLine;
    if (!CreateProcessA(application.empty() ? nullptr : application.c_str(), &line[0], nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED, const_cast<char *>(environment), directory, &startup, &process))
        return run;
    run.Started = true;
    run.ProcessId = process.dwProcessId;
    // The process is still suspended here and cannot have started others yet, so its children will
    // be in the job too.
    if (log)
        AssignProcessToJobObject(log->Job(), process.hProcess);
    {
        BoxCatcher catcher(process.dwProcessId);
        ResumeThread(process.hThread);
        // The callback runs on this thread before the wait begins, so the time it takes does not
        // count towards timeoutMs.
        if (whileRunning)
            whileRunning(process.dwProcessId);
        if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_TIMEOUT) {
            run.TimedOut = true;
            TerminateProcess(process.hProcess, 255);
            // TerminateProcess only starts the termination; without this wait the exit code could
            // be read before the process has ended.
            WaitForSingleObject(process.hProcess, 5000);
        }
        GetExitCodeProcess(process.hProcess, &run.ExitCode);
        // The boxes are copied while the catcher still exists; it goes away at the end of this
        // block.
        run.Boxes = catcher.Boxes();
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

ChildRun RunProbe(const std::string &scenario, const std::string &arguments, const char *version,
                  DWORD timeoutMs)
{
    // The version "win98" selects kst_probe_win98.exe, and a null version selects kst_probe.exe.
    std::string program = TestProgramDir() + "kst_probe" + (version ? std::string("_") + version : "") + ".exe";
    std::string line = "\"" + program + "\" " + scenario + (arguments.empty() ? "" : " " + arguments);
    return RunWatched(program, line, timeoutMs);
}

std::string EnvironmentWith(const std::vector<std::pair<std::string, const char *>> &changes)
{
    std::vector<std::string> entries;
    char *block = GetEnvironmentStringsA();
    // The block is a run of null-terminated strings closed by an empty one, which ends the loop.
    for (const char *entry = block; *entry; entry += strlen(entry) + 1) {
        std::string text = entry;
        bool replaced = false;
        for (const auto &change : changes) {
            std::string prefix = change.first + "=";
            // The prefix includes the equals sign, so a change to PATH leaves PATHEXT alone. The
            // comparison ignores case, as Windows does for variable names.
            replaced = replaced || lstrcmpiA(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
        }
        if (!replaced)
            entries.push_back(text);
    }
    FreeEnvironmentStringsA(block);
    for (const auto &change : changes) {
        // A null value adds nothing, and since the old entry was dropped above, the variable is
        // gone from the result.
        if (change.second)
            entries.push_back(change.first + "=" + change.second);
    }
    std::string result;
    for (const std::string &entry : entries)
        result += entry + '\0';
    // The extra null closes the block: A=1 and B=2 become "A=1", null, "B=2", null, null. The
    // string holds embedded nulls, so a copy made from its c_str() alone would stop after the
    // first entry.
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
    // Only visible windows of the wanted process are sent a message. The time-out and
    // SMTO_ABORTIFHUNG keep a window that does not answer from blocking the search.
    if (owner == search->ProcessId && IsWindowVisible(window)) {
        SendMessageTimeoutA(window, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG,
                            2000, nullptr);
        if (lstrcmpA(title, search->Title) == 0) {
            search->Found = window;
            // FALSE ends EnumWindows at the first match.
            return FALSE;
        }
    }
    return TRUE;
}

HWND WaitForWindow(DWORD processId, const char *title, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    // The test comes after the search, so even a timeoutMs of 0 looks once.
    do {
        WindowSearch search{processId, title, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.Found)
            return search.Found;
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

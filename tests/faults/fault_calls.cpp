// The counters behind the fault build's platform calls, and the runs of the
// program as threads of the test program. Built without the names of
// fault_calls.h, so that every call here is the platform's own.
#include "faults/fault_calls.h"

#undef CreateFileA
#undef ReadFile
#undef WriteFile
#undef GetFileSize
#undef FlushFileBuffers
#undef CloseHandle
#undef GetFileAttributesA
#undef MoveFileA
#undef MoveFileExA
#undef CopyFileA
#undef DeleteFileA
#undef FindFirstFileA
#undef FindNextFileA
#undef FindClose
#undef RegOpenKeyA
#undef RegOpenKeyExA
#undef RegCreateKeyExA
#undef RegQueryValueExA
#undef RegSetValueExA
#undef RegFlushKey
#undef RegCloseKey
#undef DeviceIoControl
#undef CreateMutexA
#undef OpenMutexA
#undef WaitForSingleObject
#undef ReleaseMutex
#undef GetCommandLineA
#undef GetModuleHandleA
#undef GetWindowsDirectoryA
#undef GetProcAddress
#undef exit
#undef WinMain

#include <map>
#include <mutex>
#include <string>

#include "common/messages.h"
#include "faults/fault_control.h"
#include "support/turn_watch.h"

// The program's entry point, as the fault build names it.
int WINAPI KstFault_WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

// Used both when the plan kills a run and when RunFaulted stops one that overran its timeout, so
// this code alone does not tell the two apart; Killed and Ended do.
enum : DWORD { KilledExitCode = 0xDEAD };

// What kind of handle a run holds, and how the end of its process would
// close it.
enum HandleKind { HANDLE_KERNEL, HANDLE_FIND, HANDLE_KEY };

// RunFaulted replaces this as a whole before each run. Count and Calls grow together in Counted
// and are cleared together, so Calls[n - 1] describes call number n.
struct RunState {
    // 0 while no run is on: no Windows thread has that id, so OnRunThread then answers false for
    // every caller.
    DWORD Thread = 0;
    FaultPlan Plan;
    bool Counting = false;
    int Count = 0;
    bool Killed = false;
    std::vector<std::string> Calls;
    std::vector<FaultBox> Boxes;
    std::map<void *, std::pair<HandleKind, std::string>> Open;  // what each open handle names
    // Kept here rather than in a local because KstFault_GetCommandLineA hands the program a
    // pointer into it.
    std::string CommandLine;
    std::string Arguments;
};

// There is one state for the whole test program, so runs must follow one another, not overlap.
RunState State;
std::string WindowsDirectory;
// Like WindowsDirectory, this stands outside RunState: the reset in RunFaulted leaves it set, and
// it holds from run to run until it is replaced.
std::function<void(const std::string &)> BoxWait;

// Calls by the test's own threads, or by further threads that the program starts, go to the
// platform without being counted or having their handles recorded.
bool OnRunThread()
{
    return State.Thread != 0 && GetCurrentThreadId() == State.Thread;
}

// What a call does under the plan: false to let it through, true to fail
// it; a kill ends the run's thread here, before the call is made.
bool Counted(const std::string &description)
{
    if (!OnRunThread() || !State.Counting)
        return false;
    // Recorded before the plan is looked at, so the call that fails or kills the run is also the
    // last entry so far in the list.
    State.Calls.push_back(description);
    // Numbers start at 1. With a Target of 3, the third counted call matches and the fourth gets 4
    // and goes through, so a fault strikes once; a Target of 0 matches nothing.
    int number = ++State.Count;
    if (State.Plan.Target != number)
        return false;
    if (State.Plan.Mode == FAULT_KILL) {
        // Must be set first, as ExitThread does not return. It ends the thread without running the
        // destructors on its stack, much as a killed process would, and a mutex the thread owned
        // becomes abandoned.
        State.Killed = true;
        ExitThread(KilledExitCode);
    }
    return State.Plan.Mode == FAULT_FAIL;
}

// A handle that the run did not open through these wrappers is named "?".
std::string NameOf(const void *handle)
{
    auto found = State.Open.find(const_cast<void *>(handle));
    return found == State.Open.end() ? "?" : found->second.second;
}

// Windows reuses handle values, so the assignment replaces whatever name an earlier handle of the
// same value had.
void Opened(void *handle, HandleKind kind, const std::string &name)
{
    if (OnRunThread())
        State.Open[handle] = {kind, name};
}

// Without this, CloseWhatTheRunLeft would close the handle a second time and count it as left
// open. A handle that was never recorded is ignored.
void Closed(void *handle)
{
    if (OnRunThread())
        State.Open.erase(handle);
}

// Building a std::string from a null pointer is undefined, and null is a legal argument in places,
// such as the name of an unnamed mutex.
std::string Text(LPCSTR text)
{
    return text ? text : "(null)";
}

// The predefined roots are never opened, so the table does not hold them. Other keys carry their
// full path: "Software" opened under HKLM is "HKLM\Software", and a key opened under that extends
// it.
std::string KeyName(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return "HKLM";
    if (key == HKEY_CURRENT_USER)
        return "HKCU";
    return NameOf(key);
}

// A failed call: the error the platform gives for it, then its failure
// result.
template <class T>
T Fail(DWORD error, T result)
{
    SetLastError(error);
    return result;
}

// Stands in for the message box and answers OK without a user. Whether the turn is held is asked
// at the moment of showing, and the box is recorded before BoxWait runs, so that BoxesSoFar called
// from there already includes it.
int WINAPI RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    State.Boxes.push_back({Text(text), Text(caption), TurnHeldForOthers()});
    if (BoxWait)
        BoxWait(Text(text));
    return IDOK;
}

DWORD WINAPI RunThread(void *)
{
    // WinMain takes a writable string, so it gets a copy of its own. The pointer is valid for
    // empty arguments too: it then points at the terminator.
    std::string arguments = State.Arguments;
    return (DWORD)KstFault_WinMain(GetModuleHandleA(nullptr), nullptr, &arguments[0], SW_SHOWNORMAL);
}

// The end of the run's process: every handle it left open is closed.
int CloseWhatTheRunLeft()
{
    int left = 0;
    for (auto &open : State.Open) {
        ++left;
        // Each kind has its own closing function: CloseHandle accepts neither a search handle nor
        // a registry key. These are the platform's own calls, so nothing here is counted.
        switch (open.second.first) {
        case HANDLE_KEY:
            RegCloseKey(static_cast<HKEY>(open.first));
            break;
        case HANDLE_FIND:
            FindClose(open.first);
            break;
        default:
            CloseHandle(open.first);
            break;
        }
    }
    State.Open.clear();
    return left;
}

}  // namespace

// An empty directory brings back the platform's own answer.
void UseWindowsDirectory(const std::string &directory)
{
    WindowsDirectory = directory;
}

// Keeps the plan given to RunFaulted and whatever has been counted already; it is the start of
// counting for a plan with FromArming.
void ArmFaults()
{
    State.Counting = true;
}

// Numbering starts afresh, so a Target of 1 is the first call counted after this, and CallsSoFar
// forgets the earlier ones.
void ArmFaults(const FaultPlan &plan)
{
    State.Plan = plan;
    State.Count = 0;
    State.Calls.clear();
    State.Counting = true;
}

std::vector<FaultBox> BoxesSoFar()
{
    return State.Boxes;
}

std::vector<std::string> CallsSoFar()
{
    return State.Calls;
}

// The function runs on the thread that shows the box, which does not go on until it returns.
// Passing nullptr ends the waiting.
void WhileABoxIsShown(const std::function<void(const std::string &text)> &wait)
{
    BoxWait = wait;
}

FaultedRun RunFaulted(const std::string &arguments, const FaultPlan &plan,
                      const std::function<void(HANDLE thread)> &whileRunning, DWORD timeoutMs)
{
    // Has to come before the thread exists, since the program's first calls already use this
    // state.
    State = RunState();
    State.Plan = plan;
    State.Counting = !plan.FromArming;
    State.Arguments = arguments;
    // The quoted program path comes first, as in a real command line: "-dx9" gives the path, a
    // space, then -dx9.
    State.CommandLine = "\"C:\\Program Files\\Vantrel Kestrune\\Kestrune.exe\" " + arguments;
    ShowMessageBox = RecordBox;

    FaultedRun run;
    DWORD threadId = 0;
    // Created suspended so that State.Thread is set before the program makes its first call;
    // otherwise early calls could pass uncounted and shift the numbers.
    HANDLE thread = CreateThread(nullptr, 0, RunThread, nullptr, CREATE_SUSPENDED, &threadId);
    if (thread == nullptr)
        return run;
    State.Thread = threadId;
    ResumeThread(thread);
    // Runs on the caller's thread beside the program. The timeout below starts only once it has
    // returned.
    if (whileRunning)
        whileRunning(thread);
    run.Ended = WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
    if (!run.Ended) {
        TerminateThread(thread, KilledExitCode);
        // TerminateThread only asks for the end, so this waits for it before the exit code and the
        // run's state are read.
        WaitForSingleObject(thread, INFINITE);
    }
    GetExitCodeThread(thread, &run.ExitCode);
    CloseHandle(thread);
    // Thread ids are reused, so a later thread of the test program could otherwise be taken for
    // the run.
    State.Thread = 0;
    run.Killed = State.Killed;
    run.Calls = State.Calls;
    run.Boxes = State.Boxes;
    run.LeftOpen = CloseWhatTheRunLeft();
    return run;
}

extern "C" {

// The pattern of the counted calls: a fault returns before the platform is reached, so nothing on
// disk changes, and a handle is recorded only if the real call succeeded.
HANDLE WINAPI KstFault_CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                   DWORD disposition, DWORD flags, HANDLE model)
{
    if (Counted("CreateFileA " + Text(path)))
        return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
    HANDLE file = CreateFileA(path, access, share, security, disposition, flags, model);
    if (file != INVALID_HANDLE_VALUE)
        Opened(file, HANDLE_KERNEL, Text(path));
    return file;
}

BOOL WINAPI KstFault_ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    if (Counted("ReadFile " + NameOf(file)))
        return Fail(ERROR_READ_FAULT, FALSE);
    return ReadFile(file, buffer, size, got, overlapped);
}

BOOL WINAPI KstFault_WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD put, LPOVERLAPPED overlapped)
{
    if (Counted("WriteFile " + NameOf(file)))
        return Fail(ERROR_DISK_FULL, FALSE);
    return WriteFile(file, buffer, size, put, overlapped);
}

DWORD WINAPI KstFault_GetFileSize(HANDLE file, LPDWORD high)
{
    // INVALID_FILE_SIZE can also be the low half of a real size, so the error set with it is what
    // marks the failure.
    if (Counted("GetFileSize " + NameOf(file)))
        return Fail(ERROR_ACCESS_DENIED, INVALID_FILE_SIZE);
    return GetFileSize(file, high);
}

BOOL WINAPI KstFault_FlushFileBuffers(HANDLE file)
{
    if (Counted("FlushFileBuffers " + NameOf(file)))
        return Fail(ERROR_DISK_FULL, FALSE);
    return FlushFileBuffers(file);
}

// A close that fails has still closed the handle: what it reports lost is
// the data not yet written.
BOOL WINAPI KstFault_CloseHandle(HANDLE handle)
{
    // The name is looked up before Closed removes it. A kill here leaves the handle in the table,
    // to be closed and counted after the run.
    bool fail = Counted("CloseHandle " + NameOf(handle));
    Closed(handle);
    BOOL closed = CloseHandle(handle);
    // The error is set after the real close, which could otherwise overwrite it.
    return fail ? Fail(ERROR_DISK_FULL, FALSE) : closed;
}

DWORD WINAPI KstFault_GetFileAttributesA(LPCSTR path)
{
    if (Counted("GetFileAttributesA " + Text(path)))
        return Fail(ERROR_ACCESS_DENIED, INVALID_FILE_ATTRIBUTES);
    return GetFileAttributesA(path);
}

BOOL WINAPI KstFault_MoveFileA(LPCSTR from, LPCSTR to)
{
    if (Counted("MoveFileA " + Text(from) + " to " + Text(to)))
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    return MoveFileA(from, to);
}

typedef BOOL(WINAPI *MoveFileExFunction)(LPCSTR, LPCSTR, DWORD);

BOOL WINAPI KstFault_MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    if (Counted("MoveFileExA " + Text(from) + " to " + Text(to)))
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    // Looked up at run time, so that a KERNEL32 without this function yields
    // ERROR_CALL_NOT_IMPLEMENTED instead of keeping the test program from loading.
    MoveFileExFunction real =
        (MoveFileExFunction)(void *)GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "MoveFileExA");
    return real ? real(from, to, flags) : Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE);
}

BOOL WINAPI KstFault_CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists)
{
    if (Counted("CopyFileA " + Text(from) + " to " + Text(to)))
        return Fail(ERROR_DISK_FULL, FALSE);
    return CopyFileA(from, to, failIfExists);
}

BOOL WINAPI KstFault_DeleteFileA(LPCSTR path)
{
    if (Counted("DeleteFileA " + Text(path)))
        return Fail(ERROR_SHARING_VIOLATION, FALSE);
    return DeleteFileA(path);
}

HANDLE WINAPI KstFault_FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found)
{
    // A search without matches returns the same handle value with a "not found" error; access
    // denied keeps the fault distinct from it.
    if (Counted("FindFirstFileA " + Text(pattern)))
        return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    HANDLE find = FindFirstFileA(pattern, found);
    if (find != INVALID_HANDLE_VALUE)
        Opened(find, HANDLE_FIND, Text(pattern));
    return find;
}

BOOL WINAPI KstFault_FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA found)
{
    // The normal end of a search is FALSE with ERROR_NO_MORE_FILES, so this error makes it a
    // failure rather than an end.
    if (Counted("FindNextFileA " + NameOf(find)))
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    return FindNextFileA(find, found);
}

BOOL WINAPI KstFault_FindClose(HANDLE find)
{
    bool fail = Counted("FindClose " + NameOf(find));
    Closed(find);
    BOOL closed = FindClose(find);
    return fail ? Fail(ERROR_INVALID_HANDLE, FALSE) : closed;
}

}  // extern "C"

// A key the run opens or creates, counted by what it names.
template <class Open>
static LONG CountedOpen(const char *call, HKEY root, LPCSTR path, PHKEY key, Open open)
{
    std::string name = KeyName(root) + "\\" + Text(path);
    // Registry functions return their error instead of setting the last error, so Fail is not
    // used. The caller's key is left unwritten.
    if (Counted(std::string(call) + " " + name))
        return ERROR_ACCESS_DENIED;
    LONG result = open();
    if (result == ERROR_SUCCESS)
        Opened(*key, HANDLE_KEY, name);
    return result;
}

extern "C" {

LONG WINAPI KstFault_RegOpenKeyA(HKEY root, LPCSTR path, PHKEY key)
{
    return CountedOpen("RegOpenKeyA", root, path, key, [&] { return RegOpenKeyA(root, path, key); });
}

LONG WINAPI KstFault_RegOpenKeyExA(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key)
{
    return CountedOpen("RegOpenKeyExA", root, path, key,
                       [&] { return RegOpenKeyExA(root, path, options, access, key); });
}

LONG WINAPI KstFault_RegCreateKeyExA(HKEY root, LPCSTR path, DWORD reserved, LPSTR keyClass, DWORD options,
                                     REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition)
{
    return CountedOpen("RegCreateKeyExA", root, path, key, [&] {
        return RegCreateKeyExA(root, path, reserved, keyClass, options, access, security, key, disposition);
    });
}

LONG WINAPI KstFault_RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                      LPDWORD size)
{
    if (Counted("RegQueryValueExA " + KeyName(key) + " " + Text(name)))
        return ERROR_ACCESS_DENIED;
    return RegQueryValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI KstFault_RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    if (Counted("RegSetValueExA " + KeyName(key) + " " + Text(name)))
        return ERROR_ACCESS_DENIED;
    return RegSetValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI KstFault_RegFlushKey(HKEY key)
{
    if (Counted("RegFlushKey " + KeyName(key)))
        return ERROR_REGISTRY_IO_FAILED;
    return RegFlushKey(key);
}

LONG WINAPI KstFault_RegCloseKey(HKEY key)
{
    bool fail = Counted("RegCloseKey " + KeyName(key));
    Closed(key);
    LONG closed = RegCloseKey(key);
    return fail ? ERROR_INVALID_HANDLE : closed;
}

BOOL WINAPI KstFault_DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                     LPDWORD returned, LPOVERLAPPED overlapped)
{
    char text[16];
    // At most "0x", eight digits and the terminator, 11 of the 16 characters. The digits are in
    // upper case, and tests search for this text, as in "0x2320E8".
    wsprintfA(text, "0x%lX", code);
    if (Counted("DeviceIoControl " + NameOf(device) + " " + text))
        return Fail(ERROR_GEN_FAILURE, FALSE);
    return DeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
}

HANDLE WINAPI KstFault_CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL owned, LPCSTR name)
{
    // Mutex calls report failure with null, not INVALID_HANDLE_VALUE; the cast gives Fail its
    // result type.
    if (Counted("CreateMutexA " + Text(name)))
        return Fail(ERROR_ACCESS_DENIED, (HANDLE) nullptr);
    HANDLE mutex = CreateMutexA(security, owned, name);
    if (mutex != nullptr)
        Opened(mutex, HANDLE_KERNEL, Text(name));
    return mutex;
}

HANDLE WINAPI KstFault_OpenMutexA(DWORD access, BOOL inherit, LPCSTR name)
{
    if (Counted("OpenMutexA " + Text(name)))
        return Fail(ERROR_ACCESS_DENIED, (HANDLE) nullptr);
    HANDLE mutex = OpenMutexA(access, inherit, name);
    if (mutex != nullptr)
        Opened(mutex, HANDLE_KERNEL, Text(name));
    return mutex;
}

DWORD WINAPI KstFault_WaitForSingleObject(HANDLE handle, DWORD timeoutMs)
{
    if (Counted("WaitForSingleObject " + NameOf(handle)))
        return Fail(ERROR_INVALID_HANDLE, WAIT_FAILED);
    return WaitForSingleObject(handle, timeoutMs);
}

BOOL WINAPI KstFault_ReleaseMutex(HANDLE mutex)
{
    // After a failed release the run's thread still owns the mutex, until it releases it again or
    // ends.
    if (Counted("ReleaseMutex " + NameOf(mutex)))
        return Fail(ERROR_NOT_OWNER, FALSE);
    return ReleaseMutex(mutex);
}

LPSTR WINAPI KstFault_GetCommandLineA(void)
{
    return OnRunThread() ? &State.CommandLine[0] : GetCommandLineA();
}

HMODULE WINAPI KstFault_GetModuleHandleA(LPCSTR name)
{
    // The program finds its resources under its own file name; here they
    // are the test program's.
    if (name != nullptr && lstrcmpiA(name, "Kestrune.exe") == 0)
        return GetModuleHandleA(nullptr);
    return GetModuleHandleA(name);
}

UINT WINAPI KstFault_GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    if (WindowsDirectory.empty())
        return GetWindowsDirectoryA(buffer, size);
    // Follows the platform's contract: a buffer too small is left alone and the needed size,
    // terminator included, is returned. A directory of 6 characters with size 6 gives 7; with size
    // 7 it is copied and gives 6.
    if (WindowsDirectory.size() >= size)
        return (UINT)WindowsDirectory.size() + 1;
    lstrcpyA(buffer, WindowsDirectory.c_str());
    return (UINT)WindowsDirectory.size();
}

FARPROC WINAPI KstFault_GetProcAddress(HMODULE module, LPCSTR name)
{
    // A name whose high word is zero is an ordinal, not a string, and must not reach lstrcmpA.
    if (HIWORD((ULONG_PTR)name) != 0 && lstrcmpA(name, "MoveFileExA") == 0)
        return (FARPROC)(void *)KstFault_MoveFileExA;
    return GetProcAddress(module, name);
}

void KstFault_Exit(int code)
{
    // The real exit would end the whole test program; here the code becomes the thread's exit
    // code, which RunFaulted reads.
    ExitThread((DWORD)code);
}

}  // extern "C"

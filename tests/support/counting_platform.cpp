// The counting table of the platform's calls: each call of the run's thread
// counted and described, failed or ended at as the plan says, the rest the
// platform's own.
#include "support/counting_platform.h"

#include <map>
#include <string>

#include "common/platform.h"
#include "support/turn_watch.h"

namespace {

// What kind of handle a run holds, and how the end of its process would
// close it.
enum HandleKind { HANDLE_KERNEL, HANDLE_FIND, HANDLE_KEY };

// Everything known about one run. StartCounting replaces it whole, so nothing of an earlier run
// carries over, while StopCounting clears only the handles and the thread and leaves the rest to
// be read.
struct CountingState {
    DWORD Thread = 0;
    FaultPlan Plan;
    CountingSettings Settings;
    // False also while a plan made FromArming waits to be armed. Calls then go through unlisted,
    // but the handles they open are still tracked and boxes are still recorded.
    bool Counting = false;
    // The number of the last counted call. The first is 1, so a Target left at 0 is never reached.
    int Count = 0;
    bool Killed = false;
    std::string FailingKind;  // FAULT_FAIL_FROM, once the target is reached: the kind that fails on
    std::vector<std::string> Calls;
    std::vector<FaultBox> Boxes;
    std::map<void *, std::pair<HandleKind, std::string>> Open;  // what each open handle names
};
CountingState State;
// Kept outside State, so that StartCounting does not clear it: a test may set it before the run
// begins, and it stays until it is set again.
std::function<void(const std::string &)> BoxWait;

bool OnRunThread()
{
    // Thread is 0 before the first StartCounting and after StopCounting; every caller then gets
    // the platform's own calls.
    return State.Thread != 0 && GetCurrentThreadId() == State.Thread;
}

std::string Text(LPCSTR text)
{
    // A std::string must not be built from a null pointer, and null is an ordinary argument for
    // some calls, such as the name of an unnamed mutex.
    return text ? text : "(null)";
}

// The name a handle was opened under, or "?" for one that the run's thread did not open through
// this table or has already closed.
std::string NameOf(const void *handle)
{
    auto found = State.Open.find(const_cast<void *>(handle));
    return found == State.Open.end() ? "?" : found->second.second;
}

// The predefined roots are never opened, so Open has no entry for them and they are named here.
// Other keys carry the whole path that CountedOpen built: "Software" opened under
// HKEY_LOCAL_MACHINE is "HKLM\Software", and "A" opened under that key is "HKLM\Software\A".
std::string KeyName(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return "HKLM";
    if (key == HKEY_CURRENT_USER)
        return "HKCU";
    return NameOf(key);
}

void Opened(void *handle, HandleKind kind, const std::string &name)
{
    // Assigned rather than inserted, because the system reuses handle values: the newest name must
    // replace whatever an equal value stood for before.
    State.Open[handle] = {kind, name};
}

void Closed(void *handle)
{
    State.Open.erase(handle);
}

// What the plan makes of a counted call: false to let it through, true to
// fail it; a kill ends the run's thread here, before the call is made. The
// kind is the call and its object, what a fault that persists goes by.
bool Fails(const std::string &call, const std::string &object, const std::string &detail = "")
{
    if (!State.Counting)
        return false;
    // The detail goes into the list but not into the kind. Under FAULT_FAIL_FROM, once setting one
    // value of a key has failed, setting any other value of that key fails too, though the list
    // tells the two calls apart.
    std::string kind = call + " " + object;
    State.Calls.push_back(detail.empty() ? kind : kind + " " + detail);
    // Numbered and listed before the plan is looked at, so the call that fails or ends the run is
    // itself the last entry at that moment.
    int number = ++State.Count;
    // Once a fault persists, only the kind decides and Target no longer matters. Calls of other
    // kinds go through, still counted.
    if (!State.FailingKind.empty())
        return kind == State.FailingKind;
    if (State.Plan.Target != number)
        return false;
    switch (State.Plan.Mode) {
    case FAULT_KILL:
        State.Killed = true;
        // ExitThread does not return, so this case needs no break. The run gets no chance to clean
        // up: its open handles stay in Open for StopCounting to close, and a mutex it owned is
        // abandoned, as when a process dies.
        ExitThread(KilledExitCode);
    case FAULT_FAIL_FROM:
        State.FailingKind = kind;
        return true;
    case FAULT_FAIL:
        return true;
    default:
        return false;
    }
}

// A failed call: the error the platform gives for it, then its failure
// result.
template <class T>
T Fail(DWORD error, T result)
{
    SetLastError(error);
    return result;
}

// The calls, each as the run's thread sees it; every other thread gets the
// platform's own. One for each call of the list, named Counted and the
// call's name: the table below is made from the list and takes each by that
// name, so that a call without one here does not compile.

HANDLE WINAPI CountedCreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD flags, HANDLE model)
{
    if (!OnRunThread())
        return Win32Platform.CreateFileA(path, access, share, security, disposition, flags, model);
    if (Fails("CreateFileA", Text(path)))
        return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
    HANDLE file = Win32Platform.CreateFileA(path, access, share, security, disposition, flags, model);
    // Only a handle really obtained is tracked. Failure here is INVALID_HANDLE_VALUE, not null as
    // with the mutex calls.
    if (file != INVALID_HANDLE_VALUE)
        Opened(file, HANDLE_KERNEL, Text(path));
    return file;
}

BOOL WINAPI CountedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    if (OnRunThread() && Fails("ReadFile", NameOf(file)))
        return Fail(ERROR_READ_FAULT, FALSE);
    return Win32Platform.ReadFile(file, buffer, size, got, overlapped);
}

BOOL WINAPI CountedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD put, LPOVERLAPPED overlapped)
{
    if (OnRunThread() && Fails("WriteFile", NameOf(file))) {
        // A failed write reports zero bytes written, so that a caller looking at the count instead
        // of the result does not read a stale number. The pointer may be null.
        if (put)
            *put = 0;
        return Fail(ERROR_DISK_FULL, FALSE);
    }
    return Win32Platform.WriteFile(file, buffer, size, put, overlapped);
}

DWORD WINAPI CountedGetFileSize(HANDLE file, LPDWORD high)
{
    if (OnRunThread() && Fails("GetFileSize", NameOf(file)))
        return Fail(ERROR_ACCESS_DENIED, INVALID_FILE_SIZE);
    return Win32Platform.GetFileSize(file, high);
}

BOOL WINAPI CountedFlushFileBuffers(HANDLE file)
{
    if (OnRunThread() && Fails("FlushFileBuffers", NameOf(file)))
        return Fail(ERROR_DISK_FULL, FALSE);
    return Win32Platform.FlushFileBuffers(file);
}

// A close that fails has still closed the handle: what it reports lost is
// the data not yet written.
BOOL WINAPI CountedCloseHandle(HANDLE handle)
{
    if (!OnRunThread())
        return Win32Platform.CloseHandle(handle);
    // Asked before Closed, which forgets the name that NameOf looks up. If the plan ends the run
    // here, the handle is still in Open and StopCounting closes it.
    bool fail = Fails("CloseHandle", NameOf(handle));
    Closed(handle);
    BOOL closed = Win32Platform.CloseHandle(handle);
    // The error is set after the real close, which could otherwise overwrite it.
    return fail ? Fail(ERROR_DISK_FULL, FALSE) : closed;
}

DWORD WINAPI CountedGetFileAttributesA(LPCSTR path)
{
    if (OnRunThread() && Fails("GetFileAttributesA", Text(path)))
        return Fail(ERROR_ACCESS_DENIED, INVALID_FILE_ATTRIBUTES);
    return Win32Platform.GetFileAttributesA(path);
}

BOOL WINAPI CountedMoveFileA(LPCSTR from, LPCSTR to)
{
    // The source is the object and the destination only a detail, so a persisting fault hits every
    // later move of the same source, wherever it goes.
    if (OnRunThread() && Fails("MoveFileA", Text(from), "to " + Text(to)))
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    return Win32Platform.MoveFileA(from, to);
}

BOOL WINAPI CountedMoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    if (OnRunThread() && Fails("MoveFileExA", Text(from), "to " + Text(to)))
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    return Win32Platform.MoveFileExA(from, to, flags);
}

BOOL WINAPI CountedCopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists)
{
    if (OnRunThread() && Fails("CopyFileA", Text(from), "to " + Text(to)))
        return Fail(ERROR_DISK_FULL, FALSE);
    return Win32Platform.CopyFileA(from, to, failIfExists);
}

BOOL WINAPI CountedDeleteFileA(LPCSTR path)
{
    if (OnRunThread() && Fails("DeleteFileA", Text(path)))
        return Fail(ERROR_SHARING_VIOLATION, FALSE);
    return Win32Platform.DeleteFileA(path);
}

HANDLE WINAPI CountedFindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found)
{
    if (!OnRunThread())
        return Win32Platform.FindFirstFileA(pattern, found);
    if (Fails("FindFirstFileA", Text(pattern)))
        return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    HANDLE find = Win32Platform.FindFirstFileA(pattern, found);
    if (find != INVALID_HANDLE_VALUE)
        Opened(find, HANDLE_FIND, Text(pattern));
    return find;
}

BOOL WINAPI CountedFindNextFileA(HANDLE find, LPWIN32_FIND_DATAA found)
{
    if (OnRunThread() && Fails("FindNextFileA", NameOf(find)))
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    return Win32Platform.FindNextFileA(find, found);
}

BOOL WINAPI CountedFindClose(HANDLE find)
{
    if (!OnRunThread())
        return Win32Platform.FindClose(find);
    // The same order as in CountedCloseHandle: name looked up, entry forgotten, search really
    // closed, and only then the failure reported.
    bool fail = Fails("FindClose", NameOf(find));
    Closed(find);
    BOOL closed = Win32Platform.FindClose(find);
    return fail ? Fail(ERROR_INVALID_HANDLE, FALSE) : closed;
}

// The run's Windows directory is the test's machine's.
UINT WINAPI CountedGetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    if (!OnRunThread())
        return Win32Platform.GetWindowsDirectoryA(buffer, size);
    if (Fails("GetWindowsDirectoryA", ""))
        return Fail(ERROR_ACCESS_DENIED, 0u);
    const std::string &directory = State.Settings.WindowsDirectory;
    if (directory.empty())
        return Win32Platform.GetWindowsDirectoryA(buffer, size);
    // Like the platform, a buffer too small is left alone and the size needed, with the ending
    // null, is returned. For "C:\W", 4 characters, a size of 4 returns 5, while a size of 5 copies
    // the path and returns 4.
    if (directory.size() >= size)
        return (UINT)directory.size() + 1;
    lstrcpyA(buffer, directory.c_str());
    return (UINT)directory.size();
}

DWORD WINAPI CountedGetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    if (OnRunThread() && Fails("GetCurrentDirectoryA", ""))
        return Fail(ERROR_ACCESS_DENIED, 0ul);
    return Win32Platform.GetCurrentDirectoryA(size, buffer);
}

// A key the run opens or creates, counted by what it names.
template <class Open>
LONG CountedOpen(const char *call, HKEY root, LPCSTR path, PHKEY key, Open open)
{
    if (!OnRunThread())
        return open();
    std::string name = KeyName(root) + "\\" + Text(path);
    if (Fails(call, name))
        return ERROR_ACCESS_DENIED;
    LONG result = open();
    // The key is read only on success, when the call has filled it in.
    if (result == ERROR_SUCCESS)
        Opened(*key, HANDLE_KEY, name);
    return result;
}

LONG WINAPI CountedRegOpenKeyA(HKEY root, LPCSTR path, PHKEY key)
{
    return CountedOpen("RegOpenKeyA", root, path, key, [&] { return Win32Platform.RegOpenKeyA(root, path, key); });
}

LONG WINAPI CountedRegOpenKeyExA(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key)
{
    return CountedOpen("RegOpenKeyExA", root, path, key,
                       [&] { return Win32Platform.RegOpenKeyExA(root, path, options, access, key); });
}

LONG WINAPI CountedRegCreateKeyExA(HKEY root, LPCSTR path, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                            LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition)
{
    return CountedOpen("RegCreateKeyExA", root, path, key, [&] {
        return Win32Platform.RegCreateKeyExA(root, path, reserved, keyClass, options, access, security, key,
                                             disposition);
    });
}

LONG WINAPI CountedRegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    // The name of the value is a detail, so a persisting fault covers the whole key.
    if (OnRunThread() && Fails("RegQueryValueExA", KeyName(key), Text(name)))
        return ERROR_ACCESS_DENIED;
    return Win32Platform.RegQueryValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI CountedRegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    if (OnRunThread() && Fails("RegSetValueExA", KeyName(key), Text(name)))
        return ERROR_ACCESS_DENIED;
    return Win32Platform.RegSetValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI CountedRegFlushKey(HKEY key)
{
    if (OnRunThread() && Fails("RegFlushKey", KeyName(key)))
        return ERROR_REGISTRY_IO_FAILED;
    return Win32Platform.RegFlushKey(key);
}

LONG WINAPI CountedRegCloseKey(HKEY key)
{
    if (!OnRunThread())
        return Win32Platform.RegCloseKey(key);
    bool fail = Fails("RegCloseKey", KeyName(key));
    Closed(key);
    LONG closed = Win32Platform.RegCloseKey(key);
    return fail ? ERROR_INVALID_HANDLE : closed;
}

BOOL WINAPI CountedDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                            LPDWORD returned, LPOVERLAPPED overlapped)
{
    // Room enough: "0x", at most 8 hexadecimal digits and the ending null take 11 characters.
    char text[16];
    wsprintfA(text, "0x%lX", code);
    if (OnRunThread() && Fails("DeviceIoControl", NameOf(device), text))
        return Fail(ERROR_GEN_FAILURE, FALSE);
    return Win32Platform.DeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
}

HANDLE WINAPI CountedCreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL owned, LPCSTR name)
{
    if (!OnRunThread())
        return Win32Platform.CreateMutexA(security, owned, name);
    if (Fails("CreateMutexA", Text(name)))
        return Fail(ERROR_ACCESS_DENIED, (HANDLE) nullptr);
    HANDLE mutex = Win32Platform.CreateMutexA(security, owned, name);
    // Creating a mutex whose name already exists also gives a valid handle, which is tracked and
    // must be closed like any other.
    if (mutex != nullptr)
        Opened(mutex, HANDLE_KERNEL, Text(name));
    return mutex;
}

HANDLE WINAPI CountedOpenMutexA(DWORD access, BOOL inherit, LPCSTR name)
{
    if (!OnRunThread())
        return Win32Platform.OpenMutexA(access, inherit, name);
    if (Fails("OpenMutexA", Text(name)))
        return Fail(ERROR_ACCESS_DENIED, (HANDLE) nullptr);
    HANDLE mutex = Win32Platform.OpenMutexA(access, inherit, name);
    if (mutex != nullptr)
        Opened(mutex, HANDLE_KERNEL, Text(name));
    return mutex;
}

DWORD WINAPI CountedWaitForSingleObject(HANDLE handle, DWORD timeoutMs)
{
    if (!OnRunThread())
        return Win32Platform.WaitForSingleObject(handle, timeoutMs);
    if (Fails("WaitForSingleObject", NameOf(handle)))
        return Fail(ERROR_INVALID_HANDLE, (DWORD)WAIT_FAILED);
    // INFINITE is the largest DWORD, so the default bound changes no timeout. With a bound of 500,
    // an INFINITE wait lasts at most 500 ms and one of 100 stays 100; a wait cut short returns
    // WAIT_TIMEOUT to the run.
    DWORD bound = State.Settings.WaitBoundMs;
    return Win32Platform.WaitForSingleObject(handle, timeoutMs < bound ? timeoutMs : bound);
}

BOOL WINAPI CountedReleaseMutex(HANDLE mutex)
{
    // Unlike a failed close, a failed release is not carried out: the run's thread still owns the
    // mutex.
    if (OnRunThread() && Fails("ReleaseMutex", NameOf(mutex)))
        return Fail(ERROR_NOT_OWNER, FALSE);
    return Win32Platform.ReleaseMutex(mutex);
}

// A box of the run is recorded, with whether the run held its turn then,
// and answered at once with its one button.
int WINAPI CountedMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    if (!OnRunThread())
        return Win32Platform.MessageBoxA(owner, text, caption, style);
    // Boxes do not pass through Fails: they take no number and are recorded before arming too. The
    // box is stored before BoxWait is called, so BoxesSoFar already lists it during the wait.
    State.Boxes.push_back({Text(text), Text(caption), TurnHeldForOthers()});
    if (BoxWait)
        BoxWait(Text(text));
    return IDOK;
}

// The clock and its sleeps are not counted: nothing fails them.
DWORD WINAPI CountedGetTickCount()
{
    return Win32Platform.GetTickCount();
}

void WINAPI CountedSleep(DWORD milliseconds)
{
    Win32Platform.Sleep(milliseconds);
}

void *__cdecl Countedmalloc(size_t size)
{
    // The size is the object, so a persisting fault fails only later allocations of the same size.
    if (OnRunThread() && Fails("malloc", std::to_string(size)))
        return Fail(ERROR_NOT_ENOUGH_MEMORY, (void *)nullptr);
    return Win32Platform.malloc(size);
}

// Freeing cannot fail.
void __cdecl Countedfree(void *block)
{
    Win32Platform.free(block);
}

// The end of the run's process is the end of the run's thread.
void __cdecl Countedexit(int code)
{
    // This does not return, so only the run's thread reaches the line below, where the code
    // becomes the thread's exit code.
    if (!OnRunThread())
        Win32Platform.exit(code);
    ExitThread((DWORD)code);
}

#define KST_COUNTING_ENTRY(convention, result, name, parameters, arguments) Counted##name,
const PlatformCalls CountingPlatform = {KST_PLATFORM_CALLS(KST_COUNTING_ENTRY)};
#undef KST_COUNTING_ENTRY

}  // namespace

void StartCounting(DWORD thread, const FaultPlan &plan, const CountingSettings &settings)
{
    State = CountingState();
    State.Thread = thread;
    State.Plan = plan;
    State.Settings = settings;
    State.Counting = !plan.FromArming;
    // Installed last, when State already knows the thread and its plan, so that the first call
    // through the table is judged by them.
    Platform = CountingPlatform;
}

// To be called once the run's thread has ended, since it closes handles that thread could still be
// using. The calls, the boxes and Killed remain readable until the next StartCounting.
int StopCounting()
{
    Platform = Win32Platform;
    int left = 0;
    for (auto &open : State.Open) {
        ++left;
        // Each kind has its own closing call; a find handle or a key must not go to CloseHandle.
        switch (open.second.first) {
        case HANDLE_KEY:
            Win32Platform.RegCloseKey(static_cast<HKEY>(open.first));
            break;
        case HANDLE_FIND:
            Win32Platform.FindClose(open.first);
            break;
        default:
            Win32Platform.CloseHandle(open.first);
            break;
        }
    }
    State.Open.clear();
    State.Thread = 0;
    return left;
}

bool CountedRunKilled()
{
    return State.Killed;
}

void ArmFaults()
{
    // Nothing was counted while the plan waited, so the next counted call is number 1.
    State.Counting = true;
}

void ArmFaults(const FaultPlan &plan)
{
    // Boxes, open handles and settings are kept: only the numbering, the list and a persisting
    // fault start afresh. FromArming is not looked at here, as counting begins at once.
    State.Plan = plan;
    State.Count = 0;
    State.FailingKind.clear();
    State.Calls.clear();
    State.Counting = true;
}

std::vector<std::string> CallsSoFar()
{
    return State.Calls;
}

std::vector<FaultBox> BoxesSoFar()
{
    return State.Boxes;
}

void WhileABoxIsShown(const std::function<void(const std::string &text)> &wait)
{
    BoxWait = wait;
}

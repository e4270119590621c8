// The watching calls of TurnWatch: each asks another thread whether it
// could take the turn's mutex at once (a mutex is its owner thread's, so
// only another thread sees it held), then makes the real call.
#include "support/turn_watch.h"

#include <windows.h>

#include <thread>

#include "activation/switch_turn.h"
#include "common/platform.h"

namespace {

// Records file and registry writes made through the Platform table, each with whether the turn was
// held just then. Constructing a TurnWatch saves the table and swaps in wrappers; each notes its
// step, then forwards to the saved entry, and the destructor puts the table back. The record and
// the saved table are shared by the whole process and have no lock.
struct Watched {
    std::string What;
    bool Held;
};
std::vector<Watched> &Record()
{
    static std::vector<Watched> record;
    return record;
}
// The table the watch was put over, which each watching call goes on to.
PlatformCalls Before;

void Note(const std::string &what)
{
    // Noted before the real call runs, so a step that then fails is listed too.
    Record().push_back({what, TurnHeldForOthers()});
}

LONG WINAPI WatchedWrite(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    Note(std::string("registry ") + (name ? name : ""));
    return Before.RegSetValueExA(key, name, reserved, type, data, size);
}
BOOL WINAPI WatchedFileWrite(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD put, LPOVERLAPPED overlapped)
{
    Note("write");
    return Before.WriteFile(file, buffer, size, put, overlapped);
}
BOOL WINAPI WatchedMove(LPCSTR from, LPCSTR to)
{
    Note(std::string("move ") + from + " to " + to);
    return Before.MoveFileA(from, to);
}
BOOL WINAPI WatchedMoveEx(LPCSTR from, LPCSTR to, DWORD flags)
{
    // MoveFileExA takes a null target for a delayed delete, and a null cannot be appended to a
    // string.
    Note(std::string("move ") + from + " to " + (to ? to : "(nothing)"));
    return Before.MoveFileExA(from, to, flags);
}
BOOL WINAPI WatchedCopy(LPCSTR from, LPCSTR to, BOOL failIfExists)
{
    Note(std::string("copy ") + from + " to " + to);
    return Before.CopyFileA(from, to, failIfExists);
}
BOOL WINAPI WatchedDelete(LPCSTR path)
{
    Note(std::string("delete ") + path);
    return Before.DeleteFileA(path);
}

}  // namespace

bool TurnHeldForOthers()
{
    bool held = false;
    std::thread other([&] {
        HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, SwitchTurnName());
        // When the mutex cannot be opened, held stays false and the step counts as outside the
        // turn.
        if (mutex == nullptr)
            return;
        DWORD result = WaitForSingleObject(mutex, 0);
        held = result == WAIT_TIMEOUT;
        // An abandoned mutex is acquired too, so both results need a release, on this same thread.
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
            ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    other.join();
    return held;
}

TurnWatch::TurnWatch()
{
    Record().clear();
    // Saved before the entries are replaced; otherwise the wrappers would forward to themselves
    // without end.
    Before = Platform;
    Platform.RegSetValueExA = WatchedWrite;
    Platform.WriteFile = WatchedFileWrite;
    Platform.MoveFileA = WatchedMove;
    Platform.MoveFileExA = WatchedMoveEx;
    Platform.CopyFileA = WatchedCopy;
    Platform.DeleteFileA = WatchedDelete;
}

TurnWatch::~TurnWatch()
{
    Platform = Before;
}

std::vector<std::string> TurnWatch::Steps() const
{
    std::vector<std::string> steps;
    for (const Watched &watched : Record())
        steps.push_back(watched.What);
    return steps;
}

std::vector<std::string> TurnWatch::StepsOutsideTheTurn() const
{
    std::vector<std::string> steps;
    for (const Watched &watched : Record()) {
        if (!watched.Held)
            steps.push_back(watched.What);
    }
    return steps;
}

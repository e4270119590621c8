// The watching calls of TurnWatch: each asks another thread whether it
// could take the turn's mutex at once (a mutex is its owner thread's, so
// only another thread sees it held), then makes the real call.
#include "support/turn_watch.h"

#include <windows.h>

#include <thread>

#include "activation/file_copy.h"
#include "activation/file_steps.h"
#include "activation/switch_turn.h"
#include "settings/registry_store.h"

namespace {

// The constructor saves the real registry and file calls and puts watching ones in their seams;
// the destructor restores them. Each watching call adds its description and the turn's state to
// one record, then passes its arguments on. The record and the saved calls are shared by the whole
// process, so only one watch may exist at a time: a second would save the watching calls as the
// real ones, and they would call themselves without end.
struct Watched {
    std::string What;
    bool Held;
};
std::vector<Watched> &Record()
{
    static std::vector<Watched> record;
    return record;
}
RegistryWriteFunction RealWrite;
FileIoCalls RealIo;
FileStepCalls RealSteps;

void Note(const std::string &what)
{
    // The turn is tested before the real call runs, so Held describes the moment the step begins.
    Record().push_back({what, TurnHeldForOthers()});
}

LONG WINAPI WatchedWrite(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    // A null name means the key's default value.
    Note(std::string("registry ") + (name ? name : ""));
    return RealWrite(key, name, reserved, type, data, size);
}
size_t WatchedFileWrite(PlatformFile file, const void *buffer, size_t size)
{
    Note("write");
    return RealIo.Write(file, buffer, size);
}
BOOL WINAPI WatchedMove(LPCSTR from, LPCSTR to)
{
    Note(std::string("move ") + from + " to " + to);
    return RealSteps.MoveFileA(from, to);
}
BOOL WINAPI WatchedMoveEx(LPCSTR from, LPCSTR to, DWORD flags)
{
    // MoveFileExA accepts a null target for a file to be deleted at restart.
    Note(std::string("move ") + from + " to " + (to ? to : "(nothing)"));
    return RealSteps.MoveFileExA(from, to, flags);
}
BOOL WINAPI WatchedCopy(LPCSTR from, LPCSTR to, BOOL failIfExists)
{
    Note(std::string("copy ") + from + " to " + to);
    return RealSteps.CopyFileA(from, to, failIfExists);
}
BOOL WINAPI WatchedDelete(LPCSTR path)
{
    Note(std::string("delete ") + path);
    return RealSteps.DeleteFileA(path);
}

}  // namespace

bool TurnHeldForOthers()
{
    bool held = false;
    std::thread other([&] {
        // When no such mutex exists nobody holds the turn, and held stays false.
        HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, SwitchTurnName());
        if (mutex == nullptr)
            return;
        // A zero timeout asks without waiting, so a held turn answers WAIT_TIMEOUT at once.
        DWORD result = WaitForSingleObject(mutex, 0);
        held = result == WAIT_TIMEOUT;
        // An abandoned mutex is also acquired by the wait. Either way this thread now owns it and
        // must give it back, or the question itself would leave the turn abandoned.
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
    RealWrite = WriteRegistryValue;
    RealIo = FileIo;
    RealSteps = FileSteps;
    WriteRegistryValue = WatchedWrite;
    FileIo.Write = WatchedFileWrite;
    FileSteps.MoveFileA = WatchedMove;
    FileSteps.MoveFileExA = WatchedMoveEx;
    FileSteps.CopyFileA = WatchedCopy;
    FileSteps.DeleteFileA = WatchedDelete;
}

TurnWatch::~TurnWatch()
{
    WriteRegistryValue = RealWrite;
    FileIo = RealIo;
    FileSteps = RealSteps;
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

// The file calls of comparing and copying, watched and faulted in the
// table of the platform's calls, over the platform's own.
#include <windows.h>

#include "common/platform.h"
#include "support/file_call_faults.h"

// Stands between the program and the platform's file calls: WatchFileCalls puts the wrappers into
// Platform, and each wrapper forwards to Win32Platform unless a fault set in FileCalls applies.
// The wrappers and the test share FileCalls, which carries the faults in one direction and the
// counts and handles seen in the other. WatchFileCalls clears it, so faults are set after that
// call; StopWatchingFileCalls ends the watch.
FileCallFaults FileCalls;

namespace {

bool DiskFull()
{
    // Writes already counts the current call. With ShortWriteAt 2, the write of index 2 sees
    // Writes at 3, so the caller exempts that index; index 3 and later fail.
    return FileCalls.FailEveryWrite || (FileCalls.ShortWriteAt >= 0 && FileCalls.Writes > FileCalls.ShortWriteAt);
}

HANDLE WINAPI WatchedCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE model)
{
    HANDLE file = Win32Platform.CreateFileA(path, access, share, security, disposition, flags, model);
    // The access must be exactly GENERIC_READ; a handle opened for reading and writing is not
    // tracked.
    if (file != INVALID_HANDLE_VALUE && access == GENERIC_READ)
        FileCalls.OpenToRead.insert(file);
    return file;
}

BOOL WINAPI WatchedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    int index = (int)FileCalls.Reads.size();
    FileCalls.Reads.push_back(size);
    BOOL read = Win32Platform.ReadFile(file, buffer, size, got, overlapped);
    // The file position has moved past all the bytes; only the reported count is one less.
    if (read && index == FileCalls.ShortReadAt && *got > 0)
        --*got;
    return read;
}

BOOL WINAPI WatchedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD put, LPOVERLAPPED overlapped)
{
    FileCalls.Written = file;
    int index = FileCalls.Writes++;
    if (index == FileCalls.FailWriteAt || (DiskFull() && index != FileCalls.ShortWriteAt)) {
        *put = 0;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    if (index == FileCalls.ShortWriteAt && size > 0)
        --size;
    return Win32Platform.WriteFile(file, buffer, size, put, overlapped);
}

BOOL WINAPI WatchedCloseHandle(HANDLE handle)
{
    FileCalls.OpenToRead.erase(handle);
    BOOL closed = Win32Platform.CloseHandle(handle);
    // The handle is really closed before the failure is reported, so a faulted close leaks
    // nothing. Written is the handle of the latest write only.
    if (FileCalls.FailCloseAfterWrite && handle == FileCalls.Written) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return closed;
}

void *__cdecl WatchedMalloc(size_t size)
{
    return FileCalls.FailAllocate ? nullptr : Win32Platform.malloc(size);
}

}  // namespace

void WatchFileCalls()
{
    FileCalls = FileCallFaults();
    Platform.CreateFileA = WatchedCreateFile;
    Platform.ReadFile = WatchedReadFile;
    Platform.WriteFile = WatchedWriteFile;
    Platform.CloseHandle = WatchedCloseHandle;
    Platform.malloc = WatchedMalloc;
}

void StopWatchingFileCalls()
{
    // Closing through Win32Platform bypasses WatchedCloseHandle, whose erase would alter the set
    // during this loop.
    for (const void *file : FileCalls.OpenToRead)
        Win32Platform.CloseHandle(const_cast<void *>(file));
    FileCalls.OpenToRead.clear();
    Platform = Win32Platform;
}

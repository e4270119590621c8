// The file calls of comparing and copying, watched and faulted in the
// native file steps' POSIX calls, over the system's own.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>

#include "native/posix_calls.h"
#include "support/file_call_faults.h"

FileCallFaults FileCalls;

namespace {

// A file as the watch names it: its descriptor, as the steps' own handle
// would be (any value that tells files apart does).
const void *Named(int file)
{
    return reinterpret_cast<const void *>((intptr_t)file + 1);
}

bool DiskFull()
{
    return FileCalls.FailEveryWrite || (FileCalls.ShortWriteAt >= 0 && FileCalls.Writes > FileCalls.ShortWriteAt);
}

int WatchedOpen(const char *path, int flags, int mode)
{
    int file = PosixOwnCalls.Open(path, flags, mode);
    if (file >= 0 && (flags & O_ACCMODE) == O_RDONLY)
        FileCalls.OpenToRead.insert(Named(file));
    return file;
}

ssize_t WatchedRead(int file, void *buffer, size_t size)
{
    int index = (int)FileCalls.Reads.size();
    FileCalls.Reads.push_back(size);
    ssize_t got = PosixOwnCalls.Read(file, buffer, size);
    return index == FileCalls.ShortReadAt && got > 0 ? got - 1 : got;
}

ssize_t WatchedWrite(int file, const void *buffer, size_t size)
{
    FileCalls.Written = Named(file);
    int index = FileCalls.Writes++;
    if (index == FileCalls.FailWriteAt || (DiskFull() && index != FileCalls.ShortWriteAt)) {
        errno = ENOSPC;
        return -1;
    }
    if (index == FileCalls.ShortWriteAt && size > 0)
        --size;
    return PosixOwnCalls.Write(file, buffer, size);
}

int WatchedClose(int file)
{
    FileCalls.OpenToRead.erase(Named(file));
    int closed = PosixOwnCalls.Close(file);
    if (FileCalls.FailCloseAfterWrite && Named(file) == FileCalls.Written) {
        errno = ENOSPC;
        return -1;
    }
    return closed;
}

void *WatchedMalloc(size_t size)
{
    return FileCalls.FailAllocate ? nullptr : PosixOwnCalls.Malloc(size);
}

}  // namespace

void WatchFileCalls()
{
    FileCalls = FileCallFaults();
    Posix = {WatchedOpen, WatchedRead, WatchedWrite, WatchedClose, WatchedMalloc};
}

void StopWatchingFileCalls()
{
    for (const void *file : FileCalls.OpenToRead)
        PosixOwnCalls.Close((int)(reinterpret_cast<intptr_t>(file) - 1));
    FileCalls.OpenToRead.clear();
    Posix = PosixOwnCalls;
}

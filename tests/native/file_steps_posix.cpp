// The file-system steps of the safe replace for the native build, so that
// the comparison, copy and clean-up run under the sanitizers: rename(2)
// replaces in one step, as MoveFileExA does on NT.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "activation/file_steps.h"
#include "activation/leftover_names.h"
#include "common/text_utils.h"
#include "native/posix_calls.h"

// Maps each platform file step onto a POSIX call. The opens, reads, writes, closes and allocation
// of a copy go through the replaceable table Posix, while the checks, flush, rename and removal
// call the system directly. Yes-or-no steps return 1 for success and 0 for failure, and
// PlatformLastError hands out errno, so it has to be asked before another call changes it. This
// wrapper gives open, which takes variable arguments, the fixed signature the table needs.
static int OpenFile(const char *path, int flags, int mode)
{
    return open(path, flags, mode);
}

const PosixCalls PosixOwnCalls = {OpenFile, read, write, close, malloc};
PosixCalls Posix = PosixOwnCalls;

int PlatformFileExists(const char *path)
{
    struct stat status;
    return stat(path, &status) == 0 && !S_ISDIR(status.st_mode);
}

// A platform file is the descriptor plus one, so that null stands for none.
static PlatformFile FromDescriptor(int descriptor)
{
    return descriptor < 0 ? nullptr : reinterpret_cast<PlatformFile>((intptr_t)descriptor + 1);
}

static int ToDescriptor(PlatformFile file)
{
    // Null comes back as -1, a descriptor the system calls refuse.
    return (int)(reinterpret_cast<intptr_t>(file) - 1);
}

PlatformFile PlatformOpenToRead(const char *path)
{
    return FromDescriptor(Posix.Open(path, O_RDONLY, 0));
}

int PlatformCanWrite(const char *path)
{
    // Without O_CREAT or O_TRUNC the trial open neither makes a missing file nor changes an
    // existing one.
    int descriptor = open(path, O_RDWR);
    if (descriptor < 0)
        return 0;
    close(descriptor);
    return 1;
}

PlatformFile PlatformCreateTempBeside(const char *path, char *tempPath, size_t size)
{
    const char *slash = strrchr(path, '/');
    // The length includes the slash: "a/b" gives 2, and a bare name gives 0, the current
    // directory. Staying in that directory lets a later rename work, since rename cannot cross
    // file systems.
    size_t directory = slash ? (size_t)(slash - path) + 1 : 0;
    if (size == 0 || directory + LeftoverNameLength >= size)
        return nullptr;
    for (unsigned i = 0; i < LeftoverNumbers; ++i) {
        memcpy(tempPath, path, directory);
        FormatLeftoverName(tempPath + directory, size - directory, LEFTOVER_NEW, (unsigned)getpid() + i);
        // O_EXCL turns a name already taken into EEXIST, so the next number is tried; another
        // error ends the search.
        int descriptor = Posix.Open(tempPath, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (descriptor >= 0)
            return FromDescriptor(descriptor);
        if (errno != EEXIST)
            break;
    }
    tempPath[0] = '\0';
    return nullptr;
}

int PlatformFileSize(PlatformFile file, long *size)
{
    struct stat status;
    // 2147483647 bytes is the largest size accepted, which fits even a 32-bit long.
    if (fstat(ToDescriptor(file), &status) != 0 || status.st_size > 0x7FFFFFFF)
        return 0;
    *size = (long)status.st_size;
    return 1;
}

size_t PlatformRead(PlatformFile file, void *buffer, size_t size)
{
    ssize_t got = Posix.Read(ToDescriptor(file), buffer, size);
    return got < 0 ? 0 : (size_t)got;
}

size_t PlatformWrite(PlatformFile file, const void *buffer, size_t size)
{
    size_t written = 0;
    // A write may take only part: of 10 bytes, 4 and then 6. An error or a zero count ends the
    // loop, and the short total tells the caller.
    while (written < size) {
        ssize_t put = Posix.Write(ToDescriptor(file), static_cast<const char *>(buffer) + written, size - written);
        if (put <= 0)
            break;
        written += (size_t)put;
    }
    return written;
}

int PlatformFlushFile(PlatformFile file)
{
    return fsync(ToDescriptor(file)) == 0;
}

int PlatformCloseFile(PlatformFile file)
{
    return Posix.Close(ToDescriptor(file)) == 0;
}

void *PlatformAllocate(size_t size)
{
    return Posix.Malloc(size);
}

void PlatformFree(void *block)
{
    free(block);
}

int PlatformReplaceFile(const char *destination, const char *replacement)
{
    return rename(replacement, destination) == 0;
}

// link(2) fails when destination exists, as MoveFileA does.
int PlatformMoveFile(const char *path, const char *destination)
{
    if (link(path, destination) != 0)
        return 0;
    unlink(path);
    return 1;
}

int PlatformRemoveFile(const char *path)
{
    // A file already gone counts as removed.
    return unlink(path) == 0 || errno == ENOENT;
}

unsigned long PlatformLastError(void)
{
    return (unsigned long)errno;
}

int PlatformListFiles(const char *directory, const char *pattern, int (*visit)(const char *name, void *context),
                      void *context)
{
    DIR *listing = opendir(directory);
    if (listing == nullptr)
        return 0;
    for (struct dirent *entry = readdir(listing); entry != nullptr; entry = readdir(listing)) {
        char path[4096];
        if (fnmatch(pattern, entry->d_name, FNM_CASEFOLD) != 0 ||
            !JoinPath(path, sizeof path, directory, entry->d_name) || !PlatformFileExists(path))
            continue;
        // A zero from visit ends the walk early, yet the listing still counts as done.
        if (!visit(entry->d_name, context))
            break;
    }
    closedir(listing);
    return 1;
}

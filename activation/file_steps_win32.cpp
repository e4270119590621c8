// The platform's file calls on Win32: opening, reading, writing, moving,
// copying and deleting driver files, and the Windows 9x replace.
#include <windows.h>

#include <string.h>

#include "activation/file_steps.h"
#include "activation/leftover_names.h"
#include "common/os_kind.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "common/text_utils.h"

int PlatformFileExists(const char *path)
{
    DWORD attributes = Platform.GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The length of the directory part of path, its last separator included.
// CharNextA steps over double-byte characters, whose second byte can look
// like a backslash in an ANSI code page of East Asia.
static size_t DirectoryLength(const char *path)
{
    size_t length = 0;
    for (const char *at = path; *at != '\0'; at = CharNextA(at)) {
        if (*at == '\\' || *at == '/' || *at == ':')
            length = (size_t)(at - path) + 1;
    }
    return length;
}

// Tries names of the given kind beside path until attempt takes one. An
// attempt fails with ERROR_FILE_EXISTS or ERROR_ALREADY_EXISTS when the
// name is taken; any other failure ends the search. GetTempFileNameA is no
// use here: it wants its directory 14 characters shorter than MAX_PATH, and
// the destination's may be longer.
static int TakeNameBeside(const char *path, LeftoverKind kind,
                          int (*attempt)(const char *name, const char *path, void *context), void *context,
                          char *out, size_t size)
{
    size_t directory = DirectoryLength(path);
    if (size == 0 || directory + LeftoverNameLength >= size)
        return 0;
    // Runs of other processes, and runs moments apart, start elsewhere.
    unsigned start = (unsigned)(Platform.GetTickCount() ^ GetCurrentProcessId());
    for (unsigned i = 0; i < LeftoverNumbers; ++i) {
        memcpy(out, path, directory);
        FormatLeftoverName(out + directory, size - directory, kind, start + i);
        if (attempt(out, path, context))
            return 1;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;  // a missing directory, a full disk: another name will not help
    }
    out[0] = '\0';
    return 0;
}

// A platform file is the handle itself; INVALID_HANDLE_VALUE stands for none.
static PlatformFile FromHandle(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? nullptr : reinterpret_cast<PlatformFile>(handle);
}

static HANDLE ToHandle(PlatformFile file)
{
    return reinterpret_cast<HANDLE>(file);
}

// Shared with readers and writers, as the C runtime's fopen shares a file.
static const DWORD ShareWithAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

PlatformFile PlatformOpenToRead(const char *path)
{
    return FromHandle(
        Platform.CreateFileA(path, GENERIC_READ, ShareWithAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int PlatformCanWrite(const char *path)
{
    HANDLE file = Platform.CreateFileA(path, GENERIC_READ | GENERIC_WRITE, ShareWithAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    Platform.CloseHandle(file);
    return 1;
}

// Shared with no one while it is written: a concurrent run's clean-up
// cannot remove it meanwhile.
static int CreateNew(const char *name, const char *path, void *context)
{
    HANDLE *file = static_cast<HANDLE *>(context);
    *file = Platform.CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return *file != INVALID_HANDLE_VALUE;
}

PlatformFile PlatformCreateTempBeside(const char *path, char *tempPath, size_t size)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    TakeNameBeside(path, LEFTOVER_NEW, CreateNew, &file, tempPath, size);
    return FromHandle(file);
}

int PlatformFileSize(PlatformFile file, long *size)
{
    DWORD high = 0;
    DWORD low = Platform.GetFileSize(ToHandle(file), &high);
    // A failure answers INVALID_FILE_SIZE, which is above 2 GiB as well.
    if (high != 0 || low > 0x7FFFFFFFu)
        return 0;
    *size = (long)low;
    return 1;
}

size_t PlatformRead(PlatformFile file, void *buffer, size_t size)
{
    DWORD got = 0;
    if (!Platform.ReadFile(ToHandle(file), buffer, (DWORD)size, &got, nullptr))
        return 0;
    // A file that ended before its size (it shrank meanwhile) is told so,
    // not by whatever code an earlier call left.
    if (got < size)
        SetLastError(ERROR_HANDLE_EOF);
    return got;
}

// Wine writes what still fits on a full disk and reports success, and only
// the next write fails, with ERROR_DISK_FULL: the rest is written until
// it is all there or a write fails, so that a write that stops short
// always leaves the cause.
size_t PlatformWrite(PlatformFile file, const void *buffer, size_t size)
{
    size_t written = 0;
    while (written < size) {
        DWORD put = 0;
        if (!Platform.WriteFile(ToHandle(file), static_cast<const char *>(buffer) + written, (DWORD)(size - written), &put,
                       nullptr) ||
            put == 0)
            break;
        written += put;
    }
    return written;
}

int PlatformFlushFile(PlatformFile file)
{
    return Platform.FlushFileBuffers(ToHandle(file)) != 0;
}

void *PlatformAllocate(size_t size)
{
    return Platform.malloc(size);
}

void PlatformFree(void *block)
{
    Platform.free(block);
}

int PlatformCloseFile(PlatformFile file)
{
    return Platform.CloseHandle(ToHandle(file)) != 0;
}

static int MoveAside(const char *name, const char *path, void *context)
{
    return Platform.MoveFileA(path, name) != 0;
}

// Windows 9x has MoveFileExA only as a stub that fails, and its MoveFileA
// does not replace an existing file: the old file is moved aside to an
// old-DLL name, the new one moved in, and the old one moved back when that
// fails. Whatever call fails, an "opengl32.dll" is there afterwards: when
// the move back fails too, a copy of the old one takes its place, and when
// even that fails the moved-aside file is what the next switch puts back.
static int ReplaceOnWindows9x(const char *destination, const char *replacement)
{
    if (Platform.GetFileAttributesA(destination) == INVALID_FILE_ATTRIBUTES)
        return Platform.MoveFileA(replacement, destination) != 0;
    char aside[PathSize];
    if (!TakeNameBeside(destination, LEFTOVER_OLD, MoveAside, nullptr, aside, sizeof aside))
        return 0;
    if (Platform.MoveFileA(replacement, destination)) {
        // An old DLL that cannot be deleted now is left for the next switch.
        Platform.DeleteFileA(aside);
        return 1;
    }
    // The cause is the move's that failed, whatever putting the old file
    // back leaves.
    DWORD cause = GetLastError();
    if (!Platform.MoveFileA(aside, destination) && Platform.CopyFileA(aside, destination, TRUE))
        Platform.DeleteFileA(aside);
    SetLastError(cause);
    return 0;
}

int PlatformReplaceFile(const char *destination, const char *replacement)
{
    // A read-only "opengl32.dll" is someone's wish to keep it. NT's
    // MoveFileExA refuses to replace it, but Windows 9x's MoveFileA moves
    // it aside like any other file (and then cannot delete it), and a
    // process that the file system lets write anything (Wine run as root)
    // would replace it on either family.
    DWORD attributes = Platform.GetFileAttributesA(destination);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);  // what NT's MoveFileExA answers for it
        return 0;
    }
    if (IsNTFamily()) {
        // Written through, so that the new name is on the disk once the
        // call returns, after the data that was flushed before it.
        if (Platform.MoveFileExA(replacement, destination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 1;
        if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
            return 0;
    }
    return ReplaceOnWindows9x(destination, replacement);
}

int PlatformMoveFile(const char *path, const char *destination)
{
    return Platform.MoveFileA(path, destination) != 0;
}

int PlatformRemoveFile(const char *path)
{
    return Platform.DeleteFileA(path) != 0 || Platform.GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

unsigned long PlatformLastError(void)
{
    return GetLastError();
}

int PlatformListFiles(const char *directory, const char *pattern, int (*visit)(const char *name, void *context),
                      void *context)
{
    char search[PathSize];
    if (!JoinPath(search, sizeof search, directory, pattern))
        return 0;
    WIN32_FIND_DATAA found;
    HANDLE find = Platform.FindFirstFileA(search, &found);
    if (find == INVALID_HANDLE_VALUE) {
        // Nothing matching is a directory listed (NT and Windows 9x say so
        // with different codes).
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
    }
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !visit(found.cFileName, context))
            break;
    } while (Platform.FindNextFileA(find, &found));
    Platform.FindClose(find);
    return 1;
}

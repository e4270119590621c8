#include <windows.h>

#include <string.h>

#include "activation/file_steps.h"
#include "startup/run_state.h"

int PlatformFileExists(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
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

// Temporary names are "~kst" and four hex digits, ".tmp": an 8.3 name (the
// system directory of Windows 9x may have no long names) exactly as long as
// "opengl32.dll", so that it fits wherever the destination's path fits.
// GetTempFileNameA is no use here: it wants its directory 14 characters
// shorter than MAX_PATH, and the destination's may be longer.
enum { TempNameLength = 12, TempNameTries = 0x10000 };

int PlatformCreateTempBeside(const char *path, char *tempPath, size_t size)
{
    size_t directory = DirectoryLength(path);
    if (size == 0 || directory + TempNameLength >= size)
        return 0;
    unsigned start = (unsigned)(GetTickCount() ^ GetCurrentProcessId());
    for (unsigned i = 0; i < TempNameTries; ++i) {
        memcpy(tempPath, path, directory);
        wsprintfA(tempPath + directory, "~kst%04X.tmp", (start + i) & 0xFFFF);
        HANDLE file = CreateFileA(tempPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return 1;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;  // a missing directory, a full disk: another name will not help
    }
    tempPath[0] = '\0';
    return 0;
}

// Windows 9x has MoveFileExA only as a stub that fails, and its MoveFileA
// does not replace an existing file: the old file is moved aside to a
// name of its own, the new one moved in, and the old one moved back when
// that fails.
static int ReplaceOnWindows9x(const char *destination, const char *replacement)
{
    if (GetFileAttributesA(destination) == INVALID_FILE_ATTRIBUTES)
        return MoveFileA(replacement, destination) != 0;
    char backup[PathSize];
    if (!PlatformCreateTempBeside(destination, backup, sizeof backup))
        return 0;
    DeleteFileA(backup);
    if (!MoveFileA(destination, backup))
        return 0;
    if (!MoveFileA(replacement, destination)) {
        MoveFileA(backup, destination);
        return 0;
    }
    DeleteFileA(backup);
    return 1;
}

// Looked up at run time, so that the program imports nothing that a
// Windows 95 KERNEL32 may lack.
typedef BOOL(WINAPI *MoveFileExFunction)(LPCSTR, LPCSTR, DWORD);

int PlatformReplaceFile(const char *destination, const char *replacement)
{
    // A read-only "opengl32.dll" is someone's wish to keep it. NT's
    // MoveFileExA refuses to replace it, but Windows 9x's MoveFileA moves
    // it aside like any other file (and then cannot delete it), and a
    // process that the file system lets write anything (Wine run as root)
    // would replace it on either family.
    DWORD attributes = GetFileAttributesA(destination);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return 0;
    if (OsKind.IsNT4 || OsKind.IsNT5OrLater) {
        MoveFileExFunction moveFileEx =
            (MoveFileExFunction)(void *)GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "MoveFileExA");
        if (moveFileEx != nullptr)
            return moveFileEx(replacement, destination, MOVEFILE_REPLACE_EXISTING) != 0;
    }
    return ReplaceOnWindows9x(destination, replacement);
}

int PlatformRemoveFile(const char *path)
{
    return DeleteFileA(path) != 0 || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

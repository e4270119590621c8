// bench_files.exe: the program's own DLL switch and file comparison beside
// the platform's floor for each, in one image, so that a run of either pays
// the same process start-up and differs only in the step it makes.
//
//   bench_files.exe switch INSTALL-DIR TARGET-DIR RESULT   ActivateDriver(DRIVER_DX9)
//   bench_files.exe copyfile SOURCE DESTINATION RESULT     CopyFileA over the destination
//   bench_files.exe compare FILE-A FILE-B RESULT           FilesMatch: must find them equal
//   bench_files.exe readboth FILE-A FILE-B RESULT          read each file once
//   bench_files.exe readpieces FILE-A FILE-B RESULT        read both side by side in pieces of
//                                                          32767 bytes, the program's buffer
//   bench_files.exe readcompare FILE-A FILE-B RESULT       the same, comparing each pair (memcmp)
//   bench_files.exe safecopy SOURCE DESTINATION RESULT     CopyFileA to a new file beside the
//                                                          destination, then MoveFileA it into
//                                                          place, the old file moved aside and
//                                                          deleted: a copy that never leaves a
//                                                          cut destination, done by the platform
//
// Directories end in a backslash. The time of the step alone, in
// microseconds, is appended to RESULT. Exit code 0 when the step worked.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "activation/dll_switch.h"
#include "activation/file_copy.h"
#include "settings/settings.h"
#include "startup/os_kind.h"
#include "startup/run_state.h"
#include "startup/text_utils.h"

#include "bench_clock.h"

static int Switch(const char *installDir, const char *targetDir)
{
    DetectOsKind();
    CopyText(AppPaths.InstallDir, PathSize, installDir);
    CopyText(AppPaths.SystemDir, PathSize, targetDir);
    CopyText(AppPaths.ProductDir, PathSize, targetDir);
    return ActivateDriver(DRIVER_DX9);
}

enum { ChunkSize = 65536 };

static int ReadWhole(const char *path, char *buffer)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD got = 0;
    int ok;
    while ((ok = ReadFile(file, buffer, ChunkSize, &got, nullptr)) && got > 0) {
    }
    CloseHandle(file);
    return ok;
}

static int ReadBoth(const char *pathA, const char *pathB)
{
    char *buffer = static_cast<char *>(malloc(ChunkSize));
    int ok = buffer && ReadWhole(pathA, buffer) && ReadWhole(pathB, buffer);
    free(buffer);
    return ok;
}

// The reads that a comparison in the program's 32767-byte pieces cannot do
// without, and with compare set the comparison itself; nothing else.
static int ReadPieces(const char *pathA, const char *pathB, int compare)
{
    HANDLE a = CreateFileA(pathA, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE b = CreateFileA(pathB, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char *buffer = static_cast<char *>(malloc(2 * CopyBufferSize));
    int ok = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && buffer;
    for (DWORD gotA = 1, gotB; ok && gotA > 0;)
        ok = ReadFile(a, buffer, CopyBufferSize, &gotA, nullptr) &&
             ReadFile(b, buffer + CopyBufferSize, CopyBufferSize, &gotB, nullptr) && gotA == gotB &&
             (!compare || memcmp(buffer, buffer + CopyBufferSize, gotA) == 0);
    free(buffer);
    if (a != INVALID_HANDLE_VALUE)
        CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE)
        CloseHandle(b);
    return ok;
}

static int SafeCopy(const char *source, const char *destination)
{
    char temp[MAX_PATH], aside[MAX_PATH];
    wsprintfA(temp, "%s.new", destination);
    wsprintfA(aside, "%s.old", destination);
    if (!CopyFileA(source, temp, FALSE))
        return 0;
    if (!MoveFileA(destination, aside) || !MoveFileA(temp, destination))
        return 0;
    return DeleteFileA(aside) != 0;
}

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const char *step = argv[1];
    long long start = NowMicros();
    int ok;
    if (strcmp(step, "switch") == 0)
        ok = Switch(argv[2], argv[3]);
    else if (strcmp(step, "copyfile") == 0)
        ok = CopyFileA(argv[2], argv[3], FALSE) != 0;
    else if (strcmp(step, "compare") == 0)
        ok = FilesMatch(argv[2], argv[3]);
    else if (strcmp(step, "readboth") == 0)
        ok = ReadBoth(argv[2], argv[3]);
    else if (strcmp(step, "readpieces") == 0)
        ok = ReadPieces(argv[2], argv[3], 0);
    else if (strcmp(step, "readcompare") == 0)
        ok = ReadPieces(argv[2], argv[3], 1);
    else if (strcmp(step, "safecopy") == 0)
        ok = SafeCopy(argv[2], argv[3]);
    else
        return 2;
    AppendMicros(argv[4], NowMicros() - start);
    return ok ? 0 : 1;
}

// bench_files.exe: the program's own DLL switch and file comparison beside
// the platform's floor for each, in one image, so that a run of either pays
// the same process start-up and differs only in the step it makes.
//
//   bench_files.exe switch INSTALL-DIR TARGET-DIR RESULT   ActivateDriver(DRIVER_DX9)
//   bench_files.exe copyfile SOURCE DESTINATION RESULT     CopyFileA over the destination
//   bench_files.exe compare FILE-A FILE-B RESULT           FilesMatch: must find them equal
//   bench_files.exe readboth FILE-A FILE-B RESULT          read each file once
//
// Directories end in a backslash. The time of the step alone, in
// microseconds, is appended to RESULT. Exit code 0 when the step worked.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "activation/activation.h"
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
    else
        return 2;
    AppendMicros(argv[4], NowMicros() - start);
    return ok ? 0 : 1;
}

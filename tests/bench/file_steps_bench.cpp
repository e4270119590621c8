// bench_files.exe: the program's own DLL switch and file comparison beside
// the platform's floor for each, in one image, so that a run of either pays
// the same process start-up and differs only in the step it makes.
//
//   bench_files.exe switch INSTALL-DIR TARGET-DIR RESULT   ActivateDriver(DRIVER_DX9)
//   bench_files.exe safeswitch SOURCE DESTINATION RESULT   the platform's part of that switch:
//                                                          the comparison of the two files in
//                                                          the program's pieces (they differ, so
//                                                          it ends at the first), the listing of
//                                                          the destination's directory for
//                                                          leftovers, and the safe copy
//   bench_files.exe safecopy SOURCE DESTINATION RESULT     the safe copy alone: CopyFileA to a new
//                                                          file beside the destination, flushed
//                                                          to the disk, then MoveFileA of the old
//                                                          file aside and of the new one into
//                                                          place, and DeleteFileA of the old one
//   bench_files.exe compare FILE-A FILE-B RESULT           FilesMatch: must find them equal
//   bench_files.exe readcompare FILE-A FILE-B RESULT       the platform's comparison: both read
//                                                          side by side with ReadFile in the
//                                                          program's pieces (CopyBufferSize),
//                                                          each pair compared with memcmp
//
// Directories end in a backslash. The time of the step alone, in
// microseconds, is appended to RESULT. Exit code 0 when the step worked.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "activation/dll_switch.h"
#include "activation/file_copy.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "common/text_utils.h"
#include "settings/settings.h"

#include "bench_clock.h"
#include "platform_work.h"

static int Switch(const char *installDir, const char *targetDir)
{
    DetectOsKind();
    CopyText(AppPaths.InstallDir, PathSize, installDir);
    CopyText(AppPaths.SystemDir, PathSize, targetDir);
    CopyText(AppPaths.ProductDir, PathSize, targetDir);
    return ActivateDriver(DRIVER_DX9);
}

static int FlushToDisk(const char *path)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    int flushed = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return flushed;
}

// A copy that never leaves a cut destination, done by the platform.
static int SafeCopy(const char *source, const char *destination)
{
    char temp[MAX_PATH], aside[MAX_PATH];
    wsprintfA(temp, "%s.new", destination);
    wsprintfA(aside, "%s.old", destination);
    if (!CopyFileA(source, temp, FALSE) || !FlushToDisk(temp))
        return 0;
    if (!MoveFileA(destination, aside) || !MoveFileA(temp, destination))
        return 0;
    return DeleteFileA(aside) != 0;
}

static int SafeSwitch(const char *source, const char *destination)
{
    // The files must differ, as they do whenever the variant changes.
    if (CompareInPieces(source, destination))
        return 0;
    ListLeftoversBeside(destination);
    return SafeCopy(source, destination);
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
    else if (strcmp(step, "compare") == 0)
        ok = FilesMatch(argv[2], argv[3]);
    else if (strcmp(step, "readcompare") == 0)
        ok = CompareInPieces(argv[2], argv[3]);
    else if (strcmp(step, "safecopy") == 0)
        ok = SafeCopy(argv[2], argv[3]);
    else if (strcmp(step, "safeswitch") == 0)
        ok = SafeSwitch(argv[2], argv[3]);
    else
        return 2;
    AppendMicros(argv[4], NowMicros() - start);
    return ok ? 0 : 1;
}

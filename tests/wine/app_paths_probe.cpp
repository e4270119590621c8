// The probe scenario of start-up's directories, run in a process of its own
// for each Windows version and answer of GetWindowsDirectoryA.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "common/os_kind.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "probe/probe.h"
#include "startup/app_paths.h"

// GetWindowsDirectoryA as it answers when it fails, and when the directory
// needs more than the buffer holds: the size it would need, nothing written.
static UINT WINAPI FailingWindowsDirectory(LPSTR, UINT)
{
    return 0;
}

static UINT WINAPI TooLongWindowsDirectory(LPSTR, UINT size)
{
    return size + 40;
}

// kst_probe AppPaths ANSWER QUIET OUTFILE: start-up's directories on the
// Windows this process runs as, GetWindowsDirectoryA answering as ANSWER
// says ("real", "fail", "long"), with the quiet flag ("1" or "0"). When
// they are built, writes WindowsDir, SystemDir and ProductDir to OUTFILE,
// one a line, and exits with 0; a refusal ends the process with 1.
KST_PROBE(AppPaths)
{
    if (argc < 3)
        return 2;
    if (strcmp(argv[0], "fail") == 0)
        Platform.GetWindowsDirectoryA = FailingWindowsDirectory;
    else if (strcmp(argv[0], "long") == 0)
        Platform.GetWindowsDirectoryA = TooLongWindowsDirectory;
    DetectOsKind();
    RunFlags.QuietMessages = argv[1][0] == '1';
    PrepareAppPaths();
    FILE *file = fopen(argv[2], "wb");
    if (!file)
        return 3;
    fprintf(file, "%s\n%s\n%s\n", AppPaths.WindowsDir, AppPaths.SystemDir, AppPaths.ProductDir);
    fclose(file);
    return 0;
}

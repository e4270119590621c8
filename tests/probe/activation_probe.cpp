#include <windows.h>

#include <stdlib.h>

#include "activation/helper_client.h"
#include "probe/probe.h"
#include "startup/os_kind.h"
#include "startup/run_state.h"

// SetRedirection as a run makes it on the Windows this process runs as.
// Arguments: on ("1" or "0"), quiet ("1" for a silent run), and optionally
// a file that records each box's style. Exit code 0 when it returns; the
// helper client's fatal end gives 1.
KST_PROBE(SetRedirection)
{
    if (argc < 2)
        return 2;
    if (argc > 2)
        RecordBoxStyles(argv[2]);
    DetectOsKind();
    RunFlags.QuietMessages = argv[1][0] == '1';
    SetRedirection(argv[0][0] == '1');
    return 0;
}

// Holds a file open as an application that has it loaded would, until
// told to let go. Arguments: path, shareRead ("1": others may read it,
// "0": share mode 0), the name of the event to set once the file is held,
// the name of the event that releases it.
KST_PROBE(HoldFile)
{
    if (argc < 4)
        return 2;
    DWORD share = argv[1][0] == '1' ? FILE_SHARE_READ : 0;
    HANDLE file = CreateFileA(argv[0], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (ready == nullptr || release == nullptr)
        return 4;
    SetEvent(ready);
    WaitForSingleObject(release, 60000);
    CloseHandle(file);
    return 0;
}

// The probe scenario of SetRedirection, whose fatal end must happen in a
// process of its own.
#include "activation/helper_client.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "probe/probe.h"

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

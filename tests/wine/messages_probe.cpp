// The probe scenario of FatalError, which ends its process.
#include "common/messages.h"
#include "common/run_state.h"
#include "probe/probe.h"

// kst_probe FatalError QUIET STYLEFILE: FatalError with the quiet flag
// ("1" or "0"); each box's caption, text and style go to STYLEFILE.
KST_PROBE(FatalError)
{
    RunFlags.QuietMessages = argc > 0 && argv[0][0] == '1';
    if (argc > 1)
        RecordBoxStyles(argv[1]);
    FatalError("Windows NT not supported");
}

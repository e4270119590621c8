#include "probe/probe.h"
#include "startup/messages.h"
#include "startup/run_state.h"

// FatalError with the quiet flag as the first argument ("1" or "0").
KST_PROBE(FatalError)
{
    RunFlags.QuietMessages = argc > 0 && argv[0][0] == '1';
    FatalError("Windows NT not supported");
    return 0;  // never reached
}

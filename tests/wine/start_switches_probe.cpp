// The probe scenario of HandleStartSwitches, which ends its process when it
// re-launches.
#include <windows.h>

#include "probe/probe.h"
#include "startup/start_switches.h"

// HandleStartSwitches with the command line that KST_PROBE_COMMAND_LINE
// holds (quotes and blank runs intact, as argv would not keep them).
// Returns 7 when the call returned, that is, when it re-launched nothing.
KST_PROBE(StartSwitches)
{
    static char commandLine[65536];
    if (!GetEnvironmentVariableA("KST_PROBE_COMMAND_LINE", commandLine, sizeof commandLine))
        return 2;
    HandleStartSwitches(commandLine);
    return 7;
}

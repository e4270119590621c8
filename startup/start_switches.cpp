// The start switches: the program started again detached with the plain
// switch, and this process ended.
#include <windows.h>

#include "startup/start_switches.h"
#include "common/launch.h"
#include "common/program_line.h"
#include "startup/command_line.h"

void HandleStartSwitches(const char *commandLine)
{
    char path[TokenSize];
    char tokens[TokenCount][TokenSize];
    if (!FindStartSwitch(commandLine, path, tokens))
        return;
    // Quoted, so that no folder of the path is read as a switch.
    char quoted[TokenSize + 2];
    QuoteProgramPath(quoted, sizeof quoted, path);
    const char *entries[] = {quoted, tokens[1], tokens[2], tokens[3], nullptr};
    StartProgram(path, entries, 0);
    ExitProcess(0);
}

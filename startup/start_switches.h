// The start switches, which re-launch the program detached.
#pragma once

// Re-launches the program with the plain switch and ends this process with
// exit code 0 when the command line holds a start switch; else returns.
void HandleStartSwitches(const char *commandLine);

// Starting programs: the start switches that re-launch this one detached,
// and other programs (Notepad for the log).
#pragma once

// Re-launches the program with the plain switch and ends this process with
// exit code 0 when the command line holds a start switch; else returns.
void HandleStartSwitches(const char *commandLine);

// Starts a program; always 1.
int LaunchProgram(const char *directory, const char *program, const char *arguments, int wait);

// Splitting a program command line, the start switches that re-launch the
// program detached, and starting other programs.
#pragma once

enum { TokenSize = 260, TokenCount = 4 };

// Fills tokens 0 to 3: the program path (blank runs joined back together
// until it shows ".exe") and up to three words after it.
void SplitProgramCommandLine(const char *text, char tokens[TokenCount][TokenSize]);

// Re-launches the program with the plain switch and ends this process with
// exit code 0 when the command line holds a start switch; else returns.
void HandleStartSwitches(const char *commandLine);

// Starts a program; always 1.
int LaunchProgram(const char *directory, const char *program, const char *arguments, int wait);

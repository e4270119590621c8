// Starting programs: a program file with its words, and LaunchProgram,
// which also takes a whole command line.
#pragma once

// Starts the file at path with entries (a list ended by a null pointer)
// joined as its command line; waits for it to end when wait is set. The
// new process inherits handles, environment and current directory. A
// failure is not reported: the callers go on either way.
void StartProgram(const char *path, const char *const *entries, int wait);

// Starts a program; always 1.
int LaunchProgram(const char *directory, const char *program, const char *arguments, int wait);

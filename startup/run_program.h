// A whole run of the program, from the start switches to the shutdown, as
// the entry point makes it.
#pragma once

// The file name under which the program finds its own module, for its
// resources.
inline constexpr char ProgramFileName[] = "Kestrune.exe";

// Runs the program and returns its exit code (a fatal end ends the process
// instead). commandLine is the whole command line, the program's path
// first (GetCommandLineA's); arguments what follows the path (WinMain's);
// moduleName the file name of the module that holds the program's
// resources, or null for the process's own program file.
int RunKestrune(const char *commandLine, const char *arguments, const char *moduleName);

// The entry point: the run of the program, with its own command line and
// found under its own file name.
#include <windows.h>

#include "startup/run_program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int)
{
    return RunKestrune(GetCommandLineA(), cmdLine, ProgramFileName);
}

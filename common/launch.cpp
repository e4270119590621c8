// Starting a program: CreateProcessA over the command line that its file
// and words make, waited for when the caller asks.
#include <windows.h>

#include "common/launch.h"
#include "common/platform.h"
#include "common/program_line.h"
#include "common/text_utils.h"

void StartProgram(const char *path, const char *const *entries, int wait)
{
    char commandLine[CommandLineSize];
    if (path[0] == '\0' || !JoinArguments(commandLine, sizeof commandLine, entries))
        return;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(path, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return;
    if (wait)
        Platform.WaitForSingleObject(process.hProcess, INFINITE);
    Platform.CloseHandle(process.hThread);
    Platform.CloseHandle(process.hProcess);
}

int LaunchProgram(const char *directory, const char *program, const char *arguments, int wait)
{
    if (directory != nullptr || program != nullptr) {
        // A path that does not fit is not started: cut short, it would
        // name another file.
        char path[TokenSize];
        int fits = directory != nullptr ? JoinPath(path, sizeof path, directory, program)
                                        : CopyText(path, sizeof path, program);
        if (fits) {
            const char *entries[] = {path, arguments, nullptr};
            StartProgram(path, entries, wait);
        }
        return 1;
    }
    char tokens[TokenCount][TokenSize];
    if (SplitProgramCommandLine(arguments, tokens)) {
        const char *entries[] = {tokens[0], tokens[1], tokens[2], tokens[3], nullptr};
        StartProgram(tokens[0], entries, wait);
    }
    return 1;
}

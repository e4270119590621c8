// Splitting a program command line, the start-switch decision and the
// argument join, on any text: every token and buffer stays terminated and
// within its size, and a re-launch only ever names a path that fitted.
#include <stdint.h>
#include <string.h>

#include <string>

#include "startup/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str();  // the program only ever sees NUL-terminated text

    char tokens[TokenCount][TokenSize];
    int whole = SplitProgramCommandLineWhole(text.c_str(), tokens);
    for (auto &token : tokens) {
        if (strnlen(token, TokenSize) >= TokenSize)
            __builtin_trap();
    }

    char path[TokenSize];
    char switched[TokenCount][TokenSize];
    if (FindStartSwitch(text.c_str(), path, switched)) {
        if (!whole || strnlen(path, TokenSize) >= TokenSize)
            __builtin_trap();
        const char *entries[] = {path, switched[1], switched[2], switched[3], nullptr};
        static char line[CommandLineSize];
        JoinArguments(line, sizeof line, entries);
        if (strnlen(line, sizeof line) >= sizeof line)
            __builtin_trap();
    }
    return 0;
}

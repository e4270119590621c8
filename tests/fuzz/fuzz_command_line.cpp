// Splitting a program command line, the start-switch decision and the
// argument join of the re-launch, on any text, against a plain model of
// the rules built on std::string: every token and buffer stays terminated
// and within its size, the tokens are exactly the model's, and a re-launch
// only ever names a path that fitted, with the plain switch in place of the
// start switch and the other words unchanged.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "startup/command_line.h"

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool HasExe(const std::string &text)
{
    return text.find(".exe") != std::string::npos;
}

std::string Lower(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return text;
}

struct Model {
    std::string Tokens[TokenCount];
    bool Whole = true;
};

// Up to four words; each longer than a token is cut, and so is a joined
// program path.
Model Split(const std::string &text)
{
    const size_t limit = TokenSize - 1;
    Model model;
    size_t at = 0;
    for (int i = 0; i < TokenCount; ++i) {
        while (at < text.size() && IsSeparator(text[at]))
            ++at;
        if (at == text.size())
            break;
        size_t end = at;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::string word = text.substr(at, end - at);
        if (word.size() > limit) {
            word.resize(limit);
            model.Whole = false;
        }
        model.Tokens[i] = word;
        at = end;
    }
    for (int k = 1; k < TokenCount && !HasExe(model.Tokens[0]); ++k) {
        std::string joined = model.Tokens[0] + " " + model.Tokens[k];
        if (joined.size() > limit) {
            joined.resize(limit);
            model.Whole = false;
        }
        model.Tokens[0] = joined;
        model.Tokens[k] = " ";
    }
    return model;
}

const char *const StartSwitches[][2] = {
    {"-loadstart", "-load"},
    {"-silentstart", "-silent"},
    {"-filterstart", "-filter"},
};

// The re-launch: the first of tokens 1 to 3 that is a start switch, the
// path without its quotes, the line of the new process. False when there
// is none or a word was cut.
bool Relaunch(Model model, std::string *path, std::string *line)
{
    for (int k = 1; k < TokenCount; ++k) {
        for (const auto &entry : StartSwitches) {
            if (Lower(model.Tokens[k]) != entry[0])
                continue;
            if (!model.Whole)
                return false;
            std::string unquoted = model.Tokens[0];
            if (!unquoted.empty() && unquoted[0] == '"')
                unquoted.erase(0, 1);
            if (!unquoted.empty() && unquoted.back() == '"')
                unquoted.pop_back();
            model.Tokens[k] = entry[1];
            *path = unquoted;
            std::vector<std::string> entries = {unquoted, model.Tokens[1], model.Tokens[2], model.Tokens[3]};
            while (entries.size() > 1 && entries.back().empty())
                entries.pop_back();
            line->clear();
            for (size_t i = 0; i < entries.size(); ++i)
                *line += (i ? " " : "") + entries[i];
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str();  // the program only ever sees NUL-terminated text

    char tokens[TokenCount][TokenSize];
    memset(tokens, 0x5A, sizeof tokens);
    int whole = SplitProgramCommandLine(text.c_str(), tokens);
    Model model = Split(text);
    if (whole != (int)model.Whole)
        __builtin_trap();
    for (int i = 0; i < TokenCount; ++i) {
        if (strnlen(tokens[i], TokenSize) >= TokenSize || model.Tokens[i] != tokens[i])
            __builtin_trap();
    }

    char path[TokenSize];
    char switched[TokenCount][TokenSize];
    std::string expectedPath, expectedLine;
    int found = FindStartSwitch(text.c_str(), path, switched);
    if (found != (int)Relaunch(model, &expectedPath, &expectedLine))
        __builtin_trap();
    if (found) {
        if (strnlen(path, TokenSize) >= TokenSize || expectedPath != path)
            __builtin_trap();
        const char *entries[] = {path, switched[1], switched[2], switched[3], nullptr};
        static char line[CommandLineSize];
        if (!JoinArguments(line, sizeof line, entries) || expectedLine != line)
            __builtin_trap();
    }
    return 0;
}

// The command line's switches: the table of run switches, their decoding,
// and finding a start switch among the first words.
#include "startup/command_line.h"

#include <string.h>

#include "common/driver_types.h"
#include "common/run_state.h"
#include "common/text_utils.h"

// The start switches and the plain switch each stands for, in the order in
// which a word is compared with them.
static const struct StartSwitch {
    const char *Text;
    const char *PlainSwitch;
} StartSwitches[] = {
    {"-loadstart", "-load"},
    {"-silentstart", "-silent"},
    {"-filterstart", "-filter"},
};

// The switches of an auto-apply run; the first one that occurs decides.
static const struct RunSwitch {
    const char *Text;
    int SetsDriver;
    uint32_t Driver;
} RunSwitches[] = {
    {"-dx7", 1, DRIVER_DX7},
    {"-dx8", 1, DRIVER_DX8},
    {"-dx9", 1, DRIVER_DX9},
    {"-default", 1, DRIVER_DISABLED},
    {"-silent", 0, DRIVER_DISABLED},  // the requested driver stays as it is
};

// Token 0 without its quotes: the opening one at its start and the closing
// one at its end, each only when present.
static void UnquotePath(char path[TokenSize], const char *token)
{
    CopyText(path, TokenSize, token[0] == '"' ? token + 1 : token);
    size_t length = strlen(path);
    if (length != 0 && path[length - 1] == '"')
        path[length - 1] = '\0';
}

int FindStartSwitch(const char *commandLine, char path[TokenSize], char tokens[TokenCount][TokenSize])
{
    path[0] = '\0';
    int whole = SplitProgramCommandLine(commandLine, tokens);
    for (int k = 1; k < TokenCount; ++k) {
        for (const StartSwitch &entry : StartSwitches) {
            if (!EqualsIgnoringCase(tokens[k], entry.Text))
                continue;
            if (!whole)
                return 0;
            UnquotePath(path, tokens[0]);
            CopyText(tokens[k], TokenSize, entry.PlainSwitch);
            return 1;
        }
    }
    return 0;
}

// The first run switch that occurs in lpCmdLine, or null for none.
static const RunSwitch *FirstRunSwitch(const char *lpCmdLine)
{
    for (const RunSwitch &entry : RunSwitches) {
        if (ContainsText(lpCmdLine, entry.Text))
            return &entry;
    }
    return nullptr;
}

void DecodeRunSwitches(const char *lpCmdLine)
{
    if (lpCmdLine == nullptr || lpCmdLine[0] == '\0')
        return;
    const RunSwitch *entry = FirstRunSwitch(lpCmdLine);
    RunFlags.QuietMessages = entry != nullptr;
    RunFlags.AutoApply = entry != nullptr;
    if (entry != nullptr && entry->SetsDriver)
        RunFlags.RequestedDriver = entry->Driver;
}

int LoadDelayDue(const char *lpCmdLine)
{
    if (lpCmdLine == nullptr || lpCmdLine[0] == '\0')
        return 0;
    return FirstRunSwitch(lpCmdLine) == nullptr && ContainsText(lpCmdLine, "-load");
}

int IsFilterRun(const char *lpCmdLine)
{
    return lpCmdLine != nullptr && lpCmdLine[0] != '\0' && ContainsText(lpCmdLine, "-filter");
}

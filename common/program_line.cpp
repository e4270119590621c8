// Splitting a command line into the program path and its words, and
// joining words into the command line of a new process.
#include "common/program_line.h"

#include <string.h>

#include "common/text_utils.h"

// The whitespace of the C locale. Characters above 127 are letters of the
// ANSI code page, never separators.
static int IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies the word that starts at text into token, cut at TokenSize - 1
// characters (whole becomes 0 then), and returns the text after the word.
static const char *TakeWord(const char *text, char *token, int *whole)
{
    size_t length = 0;
    while (text[length] != '\0' && !IsSeparator(text[length]))
        ++length;
    size_t taken = length < TokenSize - 1 ? length : TokenSize - 1;
    memcpy(token, text, taken);
    token[taken] = '\0';
    if (taken != length)
        *whole = 0;
    return text + length;
}

int SplitProgramCommandLine(const char *text, char tokens[TokenCount][TokenSize])
{
    int whole = 1;
    for (int i = 0; i < TokenCount; ++i)
        tokens[i][0] = '\0';
    const char *at = text ? text : "";
    for (int i = 0; i < TokenCount; ++i) {
        while (IsSeparator(*at))
            ++at;
        if (*at == '\0')
            break;
        at = TakeWord(at, tokens[i], &whole);
    }
    // A program path with blanks arrives as several words, quoted or not;
    // the words are joined back with one blank until the path shows ".exe".
    for (int k = 1; k < TokenCount && !ContainsText(tokens[0], ".exe"); ++k) {
        if (!AppendText(tokens[0], TokenSize, " ") || !AppendText(tokens[0], TokenSize, tokens[k]))
            whole = 0;
        CopyText(tokens[k], TokenSize, " ");
    }
    return whole;
}

int QuoteProgramPath(char *out, size_t size, const char *path)
{
    if (CopyText(out, size, "\"") && AppendText(out, size, path) && AppendText(out, size, "\""))
        return 1;
    if (size != 0)
        out[0] = '\0';
    return 0;
}

int JoinArguments(char *out, size_t size, const char *const *entries)
{
    if (size == 0)
        return 0;
    out[0] = '\0';
    size_t count = 0;
    while (entries[count] != nullptr)
        ++count;
    while (count > 1 && entries[count - 1][0] == '\0')
        --count;
    for (size_t i = 0; i < count; ++i) {
        if ((i != 0 && !AppendText(out, size, " ")) || !AppendText(out, size, entries[i])) {
            out[0] = '\0';
            return 0;
        }
    }
    return 1;
}

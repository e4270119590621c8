// Making and recognising the names of the files a switch leaves beside
// "opengl32.dll" while it works.
#include "activation/leftover_names.h"

#include <string.h>

// The extension of each kind, at the index of its LeftoverKind.
static const char *const LeftoverExtensions[] = {nullptr, "new", "old", "tmp"};
static const char Prefix[] = "~kst";
enum { PrefixLength = 4, DigitsLength = 4, ExtensionLength = 3 };

int FormatLeftoverName(char *out, size_t size, LeftoverKind kind, unsigned number)
{
    static const char Hex[] = "0123456789ABCDEF";
    if (kind <= LEFTOVER_NONE || kind > LEFTOVER_EARLIER || size <= LeftoverNameLength)
        return 0;
    memcpy(out, Prefix, PrefixLength);
    for (int i = 0; i < DigitsLength; ++i)
        out[PrefixLength + i] = Hex[(number >> (4 * (DigitsLength - 1 - i))) & 0xF];
    out[PrefixLength + DigitsLength] = '.';
    memcpy(out + PrefixLength + DigitsLength + 1, LeftoverExtensions[kind], ExtensionLength);
    out[LeftoverNameLength] = '\0';
    return 1;
}

static int IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// Equal ignoring ASCII case over length characters, which both have.
static int SameLetters(const char *a, const char *b, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return 0;
    }
    return 1;
}

// The name as a whole has to be the pattern: a wildcard search also finds
// longer names, and names whose generated 8.3 alias looks like one of ours.
LeftoverKind LeftoverKindOf(const char *name)
{
    if (strlen(name) != LeftoverNameLength || !SameLetters(name, Prefix, PrefixLength))
        return LEFTOVER_NONE;
    for (int i = 0; i < DigitsLength; ++i) {
        if (!IsHexDigit(name[PrefixLength + i]))
            return LEFTOVER_NONE;
    }
    const char *dot = name + PrefixLength + DigitsLength;
    if (*dot != '.')
        return LEFTOVER_NONE;
    for (int kind = LEFTOVER_NEW; kind <= LEFTOVER_EARLIER; ++kind) {
        if (SameLetters(dot + 1, LeftoverExtensions[kind], ExtensionLength))
            return (LeftoverKind)kind;
    }
    return LEFTOVER_NONE;
}

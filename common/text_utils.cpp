// The bounded text helpers: copying, appending, joining paths, finding and
// comparing text, never past the buffer they are given.
#include "common/text_utils.h"

#include <string.h>


int CopyText(char *dst, size_t size, const char *src)
{
    if (size == 0)
        return 0;
    dst[0] = '\0';
    return AppendText(dst, size, src);
}

int AppendText(char *dst, size_t size, const char *src)
{
    if (size == 0)
        return 0;
    // A dst without a terminator counts as full and gets one in its last byte.
    size_t used = strnlen(dst, size - 1);
    size_t room = size - 1 - used;
    // A null src adds nothing and counts as fitted.
    size_t length = src ? strlen(src) : 0;
    size_t taken = length < room ? length : room;
    if (taken != 0)
        memcpy(dst + used, src, taken);
    dst[used + taken] = '\0';
    return taken == length;
}

void AppendSuffixKeepingIt(char *dst, size_t size, const char *suffix)
{
    if (size == 0)
        return;
    size_t used = strnlen(dst, size - 1);
    size_t length = strlen(suffix);
    if (length > size - 1)
        length = size - 1;
    // The text gives way, not the suffix: with size 8, "abcdef" and "(P)" need 9 of 7 characters,
    // so used drops to 4 and dst becomes "abcd(P)". The cut of length above keeps this subtraction
    // from wrapping below zero.
    if (used + length > size - 1)
        used = size - 1 - length;
    memcpy(dst + used, suffix, length);
    dst[used + length] = '\0';
}

int JoinPath(char *out, size_t size, const char *directory, const char *fileName)
{
    if (size == 0)
        return 0;
    out[0] = '\0';
    // No separator is added here, so directory must already end in one.
    if (!AppendText(out, size, directory) || !AppendText(out, size, fileName)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int ContainsText(const char *text, const char *part)
{
    return text != nullptr && strstr(text, part) != nullptr;
}

static char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

int EqualsIgnoringCase(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b))
            return 0;
    }
    // At least one text has ended here: "abc" against "abcd" compares the terminator with 'd' and
    // gives 0.
    return *a == *b;
}

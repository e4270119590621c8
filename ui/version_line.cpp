// The About page's version line: the program's version texts and the
// filling of the line's format.
#include "ui/version_line.h"

const char VersionMajor[] = "4";
const char VersionMinor[] = "0";
const char BuildDate[] = "Sep 18 2003";

void FormatWithTexts(char *out, size_t size, const char *format, const char *const *arguments, int count)
{
    if (size == 0)
        return;
    size_t used = 0;
    int next = 0;
    for (const char *p = format; *p && used + 1 < size; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char *text = next < count ? arguments[next] : "";
            ++next;
            ++p;
            while (*text && used + 1 < size)
                out[used++] = *text++;
            continue;
        }
        out[used++] = *p;
    }
    out[used] = '\0';
}

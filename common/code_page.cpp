// Walking text of the ANSI code page character by character: from its
// start, a lead byte and the byte after it taken as one character, since
// a second byte alone cannot tell whether it ends a character or is one.
#include "common/code_page.h"

#include <string.h>

size_t CharacterLength(const char *text, size_t at, size_t length, LeadByteTest isLeadByte)
{
    return at + 1 < length && isLeadByte((unsigned char)text[at]) ? 2 : 1;
}

int EndsInBackslash(const char *text, size_t length, LeadByteTest isLeadByte)
{
    size_t last = 0;
    for (size_t at = 0; at < length; at += CharacterLength(text, at, length, isLeadByte))
        last = at;
    return length != 0 && text[last] == '\\';
}

// Appends the count bytes at text, which start a character, to out (size
// bytes): as many whole characters as fit. 1 when all of them did.
static int AppendCharacters(char *out, size_t size, const char *text, size_t count, LeadByteTest isLeadByte)
{
    size_t used = strnlen(out, size - 1);
    size_t taken = 0;
    while (taken < count) {
        size_t step = CharacterLength(text, taken, count, isLeadByte);
        if (used + taken + step > size - 1)
            break;
        taken += step;
    }
    memcpy(out + used, text, taken);
    out[used + taken] = '\0';
    return taken == count;
}

void ShortenInMiddle(char *out, size_t size, const char *text, size_t length, LeadByteTest isLeadByte)
{
    static const char Marker[] = "...";
    const size_t markerLength = sizeof Marker - 1;
    if (size == 0)
        return;
    out[0] = '\0';
    if (length < size) {
        AppendCharacters(out, size, text, length, isLeadByte);
        return;
    }
    if (size <= markerLength + 1)
        return;
    // The first half of the room for the characters before the marker, the
    // rest for those after it: the head ends before the first character
    // that would pass its half, the tail starts at the first character that
    // lies wholly within the last bytes.
    size_t room = size - 1 - markerLength;
    size_t headRoom = room / 2;
    size_t tailFrom = length - (room - headRoom);
    size_t head = 0, tail = length;
    for (size_t at = 0; at < length;) {
        size_t step = CharacterLength(text, at, length, isLeadByte);
        if (at + step <= headRoom)
            head = at + step;
        if (at >= tailFrom) {
            tail = at;
            break;
        }
        at += step;
    }
    AppendCharacters(out, size, text, head, isLeadByte);
    AppendCharacters(out, size, Marker, markerLength, isLeadByte);
    AppendCharacters(out, size, text + tail, length - tail, isLeadByte);
}

// Where the line that starts at start ends: after the last backslash that
// lets it hold at most lineBytes bytes, or without one after the last
// character that fits. A line holds at least one character.
static size_t LineEnd(const char *path, size_t start, size_t length, size_t lineBytes, LeadByteTest isLeadByte)
{
    size_t end = start, afterBackslash = start;
    for (size_t at = start; at < length;) {
        size_t step = CharacterLength(path, at, length, isLeadByte);
        if (at + step - start > lineBytes && at > start)
            break;
        at += step;
        end = at;
        if (step == 1 && path[at - 1] == '\\')
            afterBackslash = at;
    }
    return end < length && afterBackslash > start ? afterBackslash : end;
}

int AppendPathInLines(char *out, size_t size, const char *path, size_t lineBytes, LeadByteTest isLeadByte)
{
    if (size == 0)
        return 0;
    size_t length = strlen(path);
    for (size_t start = 0; start < length;) {
        size_t end = LineEnd(path, start, length, lineBytes, isLeadByte);
        if ((start != 0 && !AppendCharacters(out, size, "\n", 1, isLeadByte)) ||
            !AppendCharacters(out, size, path + start, end - start, isLeadByte))
            return 0;
        start = end;
    }
    return 1;
}

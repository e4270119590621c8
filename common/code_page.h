// Text in the system's ANSI code page, character by character. In the
// double-byte code pages of East Asia a character can be two bytes, and
// its second byte can be 0x5C, the backslash: "表" in code page 932 is
// 95 5C. A path that ends in such a character does not end in a
// backslash, and a path cut after its 0x5C is cut in the middle of a
// character. Portable: the test for a lead byte is data, so that the walks
// also build natively for the sanitizer and fuzz runs.
#pragma once
#include <stddef.h>

// 1 when byte is the first of a double-byte character in some code page.
typedef int (*LeadByteTest)(unsigned char byte);

// The system's ANSI code page: IsDBCSLeadByte on Win32
// (code_page_win32.cpp). The native build's paths are UTF-8, in which no
// byte of a character of several bytes is a backslash, so there it has
// no lead bytes.
int IsSystemLeadByte(unsigned char byte);

// The number of bytes of the character that starts at text[at], within
// the first length bytes of text: 2 for a lead byte that has a byte after
// it, else 1. A lead byte at the very end stands alone.
size_t CharacterLength(const char *text, size_t at, size_t length, LeadByteTest isLeadByte);

// 1 when the last character of the first length bytes of text is a
// backslash, 0 when it is another or the text is empty.
int EndsInBackslash(const char *text, size_t length, LeadByteTest isLeadByte = IsSystemLeadByte);

// Copies the first length bytes of text into out (size bytes, terminator
// included). A text that does not fit loses its middle instead of its end,
// which names the folder: as much of its start and of its end as fits is
// kept around "...", cut between characters. For showing a path, never for
// opening one.
void ShortenInMiddle(char *out, size_t size, const char *text, size_t length,
                     LeadByteTest isLeadByte = IsSystemLeadByte);

// Appends path to the text in out (size bytes) in lines of at most
// lineBytes bytes, each but the last ended by a line feed. A line ends
// after the last backslash that lets it fit, or, without one, after the
// last character that does: a double-byte character is never split.
// Returns 1 when all of it fitted, 0 when it was cut short between
// characters.
int AppendPathInLines(char *out, size_t size, const char *path, size_t lineBytes,
                      LeadByteTest isLeadByte = IsSystemLeadByte);

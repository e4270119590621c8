// The About page's version line: the program's version texts, and the
// filling of the line's format with them.
#pragma once
#include <stddef.h>

// Replaces the %s placeholders of format in order with the texts in
// arguments (count of them; a placeholder past them becomes empty) and
// writes the result into out (size bytes, cut short when it does not fit).
void FormatWithTexts(char *out, size_t size, const char *format, const char *const *arguments, int count);

// The version line's fixed texts.
extern const char VersionMajor[];
extern const char VersionMinor[];
extern const char BuildDate[];

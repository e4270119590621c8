// Bounded text helpers. Every buffer in the program is fixed-size; these
// are the only ways text is copied or joined into one, and none of them
// writes past the size it is given.
#pragma once
#include <stddef.h>

// Copies src into dst (size bytes, terminator included). Returns 1 when all
// of src fitted, 0 when it was cut short (dst still ends in a terminator).
int CopyText(char *dst, size_t size, const char *src);

// Appends src to the text already in dst. Same result as CopyText.
int AppendText(char *dst, size_t size, const char *src);

// Appends suffix so that it always shows: when the text and the suffix do
// not both fit, the text is shortened to make room. Device names use it so
// that " (Primary)" or " (DX9) " is never lost on a long description.
void AppendSuffixKeepingIt(char *dst, size_t size, const char *suffix);

// Writes directory immediately followed by fileName into out (size bytes).
// Returns 0 and leaves out empty when the joined path does not fit: a path
// that would be cut short names another file, so it is refused instead.
int JoinPath(char *out, size_t size, const char *directory, const char *fileName);

// Case-sensitive substring test (a null text contains nothing).
int ContainsText(const char *text, const char *part);

// Whole-text comparison ignoring ASCII letter case.
int EqualsIgnoringCase(const char *a, const char *b);

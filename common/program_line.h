// A program's command line as words: splitting one into the program path
// and the words after it, and joining words into the command line of a new
// process. Portable, so that it also builds natively for the sanitizer and
// fuzz runs.
#pragma once
#include <stddef.h>

// The words of a command line that the splitting keeps: the program path
// and three more, each in a buffer of MAX_PATH characters.
enum { TokenSize = 260, TokenCount = 4 };

// CreateProcessA takes at most 32767 characters of command line; a line
// that would be longer is never started.
enum { CommandLineSize = 32768 };

// Fills tokens 0 to 3: the program path (blank runs joined back together
// until it shows ".exe") and up to three words after it. Returns 1 when
// every word taken and the joined program path fitted their token, 0 when
// one was cut short at TokenSize - 1 characters (every token still ends in
// its terminator). A null text splits like an empty one.
int SplitProgramCommandLine(const char *text, char tokens[TokenCount][TokenSize]);

// Writes path in double quotes into out (size bytes). The new process's
// start-up takes the words after its program's name for its switches: a
// program path with blanks given unquoted would make the folder names
// after its first blank such words, and a folder named like a switch
// ("C:\Program Files\GL-dx9\") would be taken for one. Returns 0 and
// leaves out empty when the quoted path does not fit.
int QuoteProgramPath(char *out, size_t size, const char *path);

// Joins entries (a list ended by a null pointer) with one blank between
// consecutive ones into out (size bytes). An empty entry still brings its
// separating blank, but empty entries at the end add nothing. Returns 0 and
// leaves out empty when the line does not fit.
int JoinArguments(char *out, size_t size, const char *const *entries);

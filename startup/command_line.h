// The command-line logic that needs nothing of Win32: splitting a program
// command line into its path and words, finding a start switch, joining an
// argument vector into the command line of a new process, and decoding the
// run switches. It also builds natively, for the sanitizer and fuzz runs.
#pragma once
#include <stddef.h>

// The words of a command line that the splitting keeps: the program path
// and three more, each in a buffer of MAX_PATH characters.
enum { TokenSize = 260, TokenCount = 4 };

// CreateProcessA takes at most 32767 characters of command line; a line
// that would be longer is never started.
enum { CommandLineSize = 32768 };

// The time a "-load" run waits before it goes on (the driver it was started
// with Windows needs to settle first).
enum { LoadDelayMs = 5000 };

// Fills tokens 0 to 3: the program path (blank runs joined back together
// until it shows ".exe") and up to three words after it. Returns 1 when
// every word taken and the joined program path fitted their token, 0 when
// one was cut short at TokenSize - 1 characters (every token still ends in
// its terminator). A null text splits like an empty one.
int SplitProgramCommandLine(const char *text, char tokens[TokenCount][TokenSize]);

// The decision of the start-switch pre-pass. Returns 1 when commandLine
// asks for a re-launch: path then holds the program file to start (its
// quotes removed) and tokens 1 to 3 the words to pass on, the start switch
// replaced by its plain switch. Returns 0 when there is nothing to
// re-launch, and also when a word or the program path did not fit its
// buffer: a path cut short could name another program, and a word cut
// short would pass the new process other switches than the user gave.
int FindStartSwitch(const char *commandLine, char path[TokenSize], char tokens[TokenCount][TokenSize]);

// Joins entries (a list ended by a null pointer) with one blank between
// consecutive ones into out (size bytes). An empty entry still brings its
// separating blank, but empty entries at the end add nothing. Returns 0 and
// leaves out empty when the line does not fit.
int JoinArguments(char *out, size_t size, const char *const *entries);

// Decodes the run switches of lpCmdLine (the text after the program name)
// into RunFlags by a case-sensitive substring search; the first of "-dx7",
// "-dx8", "-dx9", "-default", "-silent" that occurs decides, wherever it
// stands. A null or empty text changes nothing.
void DecodeRunSwitches(const char *lpCmdLine);

// 1 when lpCmdLine makes an interactive run (none of the run switches
// occurs) and holds "-load": the LoadDelayMs wait is due.
int LoadDelayDue(const char *lpCmdLine);

// 1 when lpCmdLine is non-empty and holds "-filter" (case-sensitive).
int IsFilterRun(const char *lpCmdLine);

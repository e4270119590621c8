// The switches of the command line: finding a start switch and decoding
// the run switches. Portable, so that it also builds natively for the
// sanitizer and fuzz runs.
#pragma once
#include "common/program_line.h"

// The time a "-load" run waits before it goes on (the driver it was started
// with Windows needs to settle first).
enum { LoadDelayMs = 5000 };

// The decision of the start-switch pre-pass. Returns 1 when commandLine
// asks for a re-launch: path then holds the program file to start (its
// quotes removed) and tokens 1 to 3 the words to pass on, the start switch
// replaced by its plain switch. Returns 0 when there is nothing to
// re-launch, and also when a word or the program path did not fit its
// buffer: a path cut short could name another program, and a word cut
// short would pass the new process other switches than the user gave.
int FindStartSwitch(const char *commandLine, char path[TokenSize], char tokens[TokenCount][TokenSize]);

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

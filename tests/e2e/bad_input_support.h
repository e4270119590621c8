// What the bad-input and fault cases share: a record of each case's
// outcome for docs/bad-input.md, and the checks every case makes (it ran,
// it ended by itself, it left no temporary file).
#pragma once
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

// Appends one row (case, exit code, boxes, what was stored, files) of the
// given section to the file named by the environment variable
// KST_BAD_INPUT_REPORT; does nothing when it is not set. Line breaks in the
// texts are written " / ", a blank line " // ".
// scripts/bad-input-report runs the cases with it and builds the document.
void RecordCase(const std::string &section, const std::string &name, const ChildRun &run,
                const std::string &stored, const std::string &files);

// "none", or each box as caption: text.
std::string DescribeBoxes(const std::vector<ScreenBox> &boxes);

// The exit code as the table shows it: the number, a crash's NTSTATUS in
// hex, or "killed: hung" for a run that had to be ended.
std::string DescribeExit(const ChildRun &run);

// The temporary files the DLL switch writes beside a destination.
std::vector<std::string> TempFilesIn(const std::string &directory);

// The Windows directory, its "system\" and "kestrune\" directories.
std::string WindowsDirectory();
std::string SystemDirectory();   // Windows 9x's, where the DLL is replaced
std::string ProductDirectory();  // Windows 2000/XP's

// Whether a run ended by itself (no hang) and not by a crash: exit codes
// of 0 and 1 are the program's own, anything else is an exception status.
::testing::AssertionResult EndedNormally(const ChildRun &run);

// Whole-file reads and writes for tests; portable, so that the tests of
// the portable logic use them natively too.
#pragma once
#include <string>

bool WriteBytes(const std::string &path, const std::string &bytes);  // says so when the disk is full
// Says on the test's output that writing path failed because the disk is
// full: the test's own failure would read as a missing file or a fault of
// the program.
void SayDiskIsFull(const std::string &path);
std::string ReadBytes(const std::string &path);  // empty when it cannot be read

// Whole-file reads and writes for tests; portable, so that the tests of
// the portable logic use them natively too.
#pragma once
#include <string>

bool WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);  // empty when it cannot be read

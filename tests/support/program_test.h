// The base of every test that runs the program's code under Wine: program
// state as at start-up, an isolated registry, and a scratch directory.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/file_bytes.h"
#include "support/registry.h"

// A fresh directory under the Windows temp directory, removed afterwards.
// Path() ends in a backslash, as the program's directories do.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string &Path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + name; }

private:
    std::string path_;
};

void RemoveTree(const std::string &directory);
bool PathExists(const std::string &path);
// Names of the entries of a directory (without "." and "..").
std::vector<std::string> ListDir(const std::string &directory);

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    IsolatedRegistry *registry() { return registry_; }
    ScratchDir *scratch() { return scratch_; }

private:
    IsolatedRegistry *registry_ = nullptr;
    ScratchDir *scratch_ = nullptr;
};

// Fails the current test unless Wine emulates the named Windows version for
// this process ("win95", "win98", "nt40", "win2k", "winxp"), or the one
// that ExpectedWindows gives for it.
void ExpectEmulatedWindows(const char *version);
// The version a suite written for version expects in this run: the suites
// written for Windows 98 also run on Windows 95 and Me, those for XP also
// on Windows 2000, and KESTRUNE_TEST_WINDOWS ("win95", "winme", "win2k")
// says that this run is one of those. Any other version, or none, leaves
// it as written.
const char *ExpectedWindows(const char *version);

#define KST_VERSION_FIXTURE(name, base, version)  \
    class name : public base {                    \
    protected:                                    \
        void SetUp() override                     \
        {                                         \
            base::SetUp();                        \
            ExpectEmulatedWindows(version);       \
        }                                         \
    }

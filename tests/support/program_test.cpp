// The base fixture of the Wine tests: program state reset, an isolated
// registry and a scratch directory.
#include "support/program_test.h"

#include <stdio.h>
#include <stdlib.h>

#include "support/program_state.h"

// Gives each test clean surroundings: ProgramTest resets the program's variables, then creates the
// isolated registry and a scratch directory, and TearDown removes them and resets again. Directory
// names combine the process id with a counter, so several can exist at once, and a leftover of the
// same name is removed first. The version checks compare the Windows that the process sees with
// the one a suite was written for, adjusted by an environment variable.
ScratchDir::ScratchDir()
{
    static int counter;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%skst-%lu-%d\\", temp, GetCurrentProcessId(), ++counter);
    path_ = name;
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchDir::~ScratchDir()
{
    RemoveTree(path_);
}

std::vector<std::string> ListDir(const std::string &directory)
{
    std::vector<std::string> names;
    std::string pattern = directory;
    // An empty name gets no backslash, so the pattern is "*" and the current directory is listed.
    if (!pattern.empty() && pattern.back() != '\\')
        pattern += '\\';
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((pattern + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = entry.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
}

void RemoveTree(const std::string &directory)
{
    std::string base = directory;
    if (!base.empty() && base.back() != '\\')
        base += '\\';
    // ListDir has gathered all names and closed its search handle before the first deletion, so
    // deleting does not disturb the listing and no open search keeps the directory from being
    // removed.
    for (const std::string &name : ListDir(base)) {
        std::string path = base + name;
        // Read before the next line overwrites them. Setting the attributes to normal clears
        // read-only, which would make the deletion fail.
        DWORD attributes = GetFileAttributesA(path.c_str());
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            RemoveTree(path);
        else
            DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(base.c_str());
}



bool PathExists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ProgramTest::SetUp()
{
    ResetProgramState();
    registry_ = new IsolatedRegistry;
    scratch_ = new ScratchDir;
}

void ProgramTest::TearDown()
{
    // Undone in the reverse order of SetUp. The variables are reset last, so the next test in this
    // process does not inherit them even if it uses another fixture.
    delete scratch_;
    delete registry_;
    ResetProgramState();
}

// The Windows versions that run the suites of another: the program takes
// Windows 95 and Me for Windows 9x as it does 98, and 2000 for the NT
// family from 5.0 on as it does XP.
static const struct {
    const char *Written, *AlsoRun;
} SiblingVersions[] = {{"win98", "winme"}, {"win98", "win95"}, {"winxp", "win2k"}};

const char *ExpectedWindows(const char *version)
{
    const char *run = getenv("KESTRUNE_TEST_WINDOWS");
    for (const auto &sibling : SiblingVersions) {
        // Both names must match one row. For "win98" with the variable at "win95", the first row
        // fails on "winme" and the second returns "win95"; for "winxp" no row matches, so "winxp"
        // is returned unchanged.
        if (run && lstrcmpA(sibling.Written, version) == 0 && lstrcmpA(sibling.AlsoRun, run) == 0)
            return sibling.AlsoRun;
    }
    return version;
}

void ExpectEmulatedWindows(const char *written)
{
    struct Known {
        const char *Name;
        DWORD Platform, Major, Minor;
    };
    static const Known known[] = {
        {"win95", 1, 4, 0},  {"win98", 1, 4, 10}, {"winme", 1, 4, 90},
        {"nt40", 2, 4, 0},   {"win2k", 2, 5, 0},  {"winxp", 2, 5, 1},
    };
    const char *version = ExpectedWindows(written);
    OSVERSIONINFOA info = {};
    // GetVersionExA needs the size set beforehand; without it the call fails and the zeroed fields
    // match no known version.
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    for (const Known &k : known) {
        if (lstrcmpA(k.Name, version) == 0) {
            // A failed ASSERT returns from this function only, not from its caller. When the
            // caller is SetUp, GoogleTest then skips the test body but still runs TearDown.
            ASSERT_EQ(k.Platform, info.dwPlatformId) << "this process should run as " << version;
            ASSERT_EQ(k.Major, info.dwMajorVersion) << "this process should run as " << version;
            ASSERT_EQ(k.Minor, info.dwMinorVersion) << "this process should run as " << version;
            return;
        }
    }
    FAIL() << "unknown Windows version " << version;
}

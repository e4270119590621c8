// Keeping a run of the program's code apart from the machine: the registry
// keys it sees as its roots and the directories it works in.
#include "support/isolation.h"

#include <stdio.h>

#include "common/run_state.h"
#include "common/text_utils.h"
#include "support/file_bytes.h"

// Gives a run scratch registry roots and scratch directories to work in. The path from
// NewScratchKeyPath goes to OverridePredefinedKeys, and the two keys that it opens go back to
// RestorePredefinedKeys. A scratch tree named relative to the real HKEY_CURRENT_USER can be
// deleted only after that restore, because the override changes where that root leads. On the file
// side, MakeScratchInstall creates the directories that UseScratchInstall then puts into AppPaths.
std::string NewScratchKeyPath()
{
    static int counter;
    char path[96];
    // The counter is raised before use, so the first call in process 1234 gives
    // "Software\KestruneTests\1234-1".
    snprintf(path, sizeof path, "Software\\KestruneTests\\%lu-%d", GetCurrentProcessId(), ++counter);
    return path;
}

LONG OverridePredefinedKeys(const char *path, HKEY *machine, HKEY *user, const char **failed)
{
    std::string machinePath = std::string(path) + "\\machine";
    std::string userPath = std::string(path) + "\\user";
    // Each step is named just before its call and later ones are skipped after an error, so step
    // ends up naming the call that failed.
    const char *step = "creating the machine key";
    // Both keys are created before either root is overridden: once HKEY_CURRENT_USER is
    // redirected, the same path would be looked up below the scratch key.
    LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, machinePath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  machine, nullptr);
    if (result == ERROR_SUCCESS) {
        step = "creating the user key";
        result = RegCreateKeyExA(HKEY_CURRENT_USER, userPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, user,
                                 nullptr);
    }
    if (result == ERROR_SUCCESS) {
        step = "overriding HKEY_LOCAL_MACHINE";
        result = RegOverridePredefKey(HKEY_LOCAL_MACHINE, *machine);
    }
    if (result == ERROR_SUCCESS) {
        step = "overriding HKEY_CURRENT_USER";
        result = RegOverridePredefKey(HKEY_CURRENT_USER, *user);
    }
    if (failed)
        *failed = result == ERROR_SUCCESS ? "" : step;
    return result;
}

void RestorePredefinedKeys(HKEY machine, HKEY user)
{
    // A null key gives the predefined root its normal meaning back; this comes before the scratch
    // keys are closed.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(machine);
    RegCloseKey(user);
}

void DeleteKeyTree(HKEY root, const char *path)
{
    RegDeleteTreeA(root, path);
    // RegDeleteKeyA does not remove a key that still has subkeys, so the tree below has to go
    // first.
    RegDeleteKeyA(root, path);
}

// The variant files of an install directory, by DriverType.
static const char *const VariantFiles[] = {"opengl32.ms", "opengl32.dx7", "opengl32.dx8", "opengl32.dx9"};

std::string VariantBytes(uint32_t driver)
{
    // The index is not checked, so driver must be 0 to 3; 2 gives "MZ variant opengl32.dx8".
    return std::string("MZ variant ") + VariantFiles[driver];
}

int MakeScratchInstall(const std::string &scratch)
{
    CreateDirectoryA((scratch + "install").c_str(), nullptr);
    CreateDirectoryA((scratch + "system").c_str(), nullptr);
    for (uint32_t driver = 0; driver < 4; ++driver) {
        if (!WriteBytes(scratch + "install\\" + VariantFiles[driver], VariantBytes(driver)))
            return 0;
    }
    return 1;
}

int UseScratchInstall(const std::string &scratch)
{
    return JoinPath(AppPaths.InstallDir, PathSize, scratch.c_str(), "install\\") &&
           JoinPath(AppPaths.SystemDir, PathSize, scratch.c_str(), "system\\");
}

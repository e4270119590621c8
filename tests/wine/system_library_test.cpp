// Where the system's DLLs are loaded from: the system directory by its full
// path, except a DLL that the manifest's activation context redirects. This
// test program carries the program's manifest, so it sees the common
// controls redirected as Kestrune.exe does.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "common/system_library.h"

static std::string SystemDirectory()
{
    char directory[MAX_PATH];
    GetSystemDirectoryA(directory, sizeof directory);
    return std::string(directory) + "\\";
}

TEST(SystemLibrary, SystemDllsByTheirPathAndTheCommonControlsByTheManifest)
{
    struct Case {
        const char *Name;
        std::string Expected;
    } cases[] = {
        {"DDRAW.DLL", SystemDirectory() + "DDRAW.DLL"},
        {"D3D8.DLL", SystemDirectory() + "D3D8.DLL"},
        {"D3D9.DLL", SystemDirectory() + "D3D9.DLL"},
        {"USER32.dll", SystemDirectory() + "USER32.dll"},
        // The bare name, which the loader takes from the side-by-side store
        // (version 6); a path would bypass the redirection.
        {"COMCTL32.DLL", "COMCTL32.DLL"},
    };
    for (const Case &c : cases) {
        char name[MAX_PATH] = "stale";
        EXPECT_EQ(1, SystemLibraryLoadName(c.Name, name, sizeof name)) << c.Name;
        EXPECT_EQ(c.Expected, name);
    }
}

TEST(SystemLibrary, ANameThatDoesNotFitIsRefusedWhole)
{
    const std::string path = SystemDirectory() + "DDRAW.DLL";
    char name[MAX_PATH];
    EXPECT_EQ(1, SystemLibraryLoadName("DDRAW.DLL", name, path.size() + 1));
    EXPECT_EQ(path, name);
    EXPECT_EQ(0, SystemLibraryLoadName("DDRAW.DLL", name, path.size()));
    EXPECT_EQ("", std::string(name)) << "a path cut short would name another file";
    EXPECT_EQ(0, SystemLibraryLoadName("COMCTL32.DLL", name, 5));
    EXPECT_EQ("", std::string(name));
}

TEST(SystemLibrary, LoadsTheSystemDirectorysFile)
{
    HMODULE module = LoadSystemLibrary("DDRAW.DLL");
    ASSERT_NE(nullptr, module);
    char file[MAX_PATH] = "";
    GetModuleFileNameA(module, file, sizeof file);
    EXPECT_EQ(0, lstrcmpiA((SystemDirectory() + "ddraw.dll").c_str(), file)) << file;
    FreeLibrary(module);
    EXPECT_EQ(nullptr, LoadSystemLibrary("kst_no_such_library.dll"));
}

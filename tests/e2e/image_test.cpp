// Kestrune.exe as an image: the functions it exports by name.
#include "e2e/e2e_support.h"

// CenterWindow and CenterLogo are in the export table of the built program
// by those names (their behaviour is tested in-process).
TEST(KestruneImage, ExportsCenterWindowAndCenterLogoByName)
{
    HMODULE image = LoadLibraryExA(BuiltKestrune().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(nullptr, image);
    for (const char *name : {"CenterWindow", "CenterLogo"})
        EXPECT_NE(nullptr, reinterpret_cast<void *>(GetProcAddress(image, name))) << name;
    EXPECT_EQ(nullptr, reinterpret_cast<void *>(GetProcAddress(image, "CenterWindow@12")))
        << "exported undecorated";
    FreeLibrary(image);
}

// The version information, the manifest and the icon as Windows reads them
// from the built program's file.
TEST(KestruneImage, CarriesItsVersionManifestAndIcon)
{
    std::string path = BuiltKestrune();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_NE(0u, size);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, &block[0]));
    const struct {
        const char *Name, *Value;
    } strings[] = {
        {"FileVersion", "4.00"},
        {"ProductVersion", "4.00"},
        {"FileDescription", "Vantrel Kestrune Control Panel"},
        {"ProductName", "Vantrel Kestrune"},
        {"InternalName", "kestrune.cpl"},
        {"OriginalFilename", "kestrune.exe"},
    };
    for (const auto &s : strings) {
        char *value = nullptr;
        UINT length = 0;
        std::string query = std::string("\\StringFileInfo\\040904b0\\") + s.Name;
        ASSERT_TRUE(VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void **>(&value), &length))
            << s.Name;
        EXPECT_STREQ(s.Value, value) << s.Name;
    }

    HMODULE image = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, image);
    HRSRC manifest = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(nullptr, manifest);
    std::string text(static_cast<const char *>(LockResource(LoadResource(image, manifest))),
                     SizeofResource(image, manifest));
    EXPECT_NE(std::string::npos, text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
    HRSRC icons = FindResourceA(image, MAKEINTRESOURCEA(9000), RT_GROUP_ICON);
    ASSERT_NE(nullptr, icons);
    const WORD *group = static_cast<const WORD *>(LockResource(LoadResource(image, icons)));
    EXPECT_EQ(6, group[2]) << "images in icon group 9000";
    FreeLibrary(image);
}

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

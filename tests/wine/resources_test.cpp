// The resources that need no dialog, read back from the compiled image the
// way Windows reads them (the test program links the same resources).
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "resources/resource.h"

// Reads the version block, the manifest and the icon group out of the running program's own image
// and checks them against fixed values. VersionString looks up one string in a block its caller
// has loaded and returns "(missing)" on failure, so an absent entry shows up as a plain mismatch.
// The other two tests find their resource by id and read it in place through LockResource, whose
// pointer needs no freeing.
static std::string VersionString(const void *block, const char *name)
{
    char path[128];
    // The block's strings are filed under language 0409 (US English) and code page 04b0 (1200,
    // Unicode).
    wsprintfA(path, "\\StringFileInfo\\040904b0\\%s", name);
    char *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block, path, reinterpret_cast<void **>(&value), &length) || !value)
        return "(missing)";
    return value;
}

TEST(Resources, VersionInformation)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    ASSERT_NE(0u, size);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, &block[0]));
    EXPECT_EQ("4.00", VersionString(block.data(), "FileVersion"));
    EXPECT_EQ("4.00", VersionString(block.data(), "ProductVersion"));
    EXPECT_EQ("Vantrel Kestrune Control Panel", VersionString(block.data(), "FileDescription"));
    EXPECT_EQ("Vantrel Kestrune", VersionString(block.data(), "ProductName"));
    EXPECT_EQ("kestrune.cpl", VersionString(block.data(), "InternalName"));
    EXPECT_EQ("kestrune.exe", VersionString(block.data(), "OriginalFilename"));
}

TEST(Resources, ManifestAsksForCommonControlsSix)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(nullptr, found);
    const char *data = static_cast<const char *>(LockResource(LoadResource(nullptr, found)));
    // Resource data carries no terminator, so the length has to come from SizeofResource.
    std::string manifest(data, SizeofResource(nullptr, found));
    EXPECT_NE(std::string::npos, manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
}

// The icon group holds six images: 16, 32 and 48 pixels in 16 and in 256
// colours, and Windows finds an image for each common size.
TEST(Resources, IconGroupOfSixImages)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDI_KESTRUNE), RT_GROUP_ICON);
    ASSERT_NE(nullptr, found);
    const BYTE *group = static_cast<const BYTE *>(LockResource(LoadResource(nullptr, found)));
    // The group starts with three WORDs: reserved, type and the number of images.
    const WORD count = reinterpret_cast<const WORD *>(group)[2];
    EXPECT_EQ(6, count);
    for (int size : {16, 32, 48}) {
        HICON icon = static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_KESTRUNE), IMAGE_ICON, size, size, 0));
        EXPECT_NE(nullptr, icon) << size << " pixels";
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap = {};
        GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(size, bitmap.bmWidth);
        // GetIconInfo creates both bitmaps for the caller, so they are deleted separately from the
        // icon.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

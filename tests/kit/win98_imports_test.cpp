// What the test programs use where Windows 95 lacks a function of Windows
// 98 (win98_imports.c): the same answers as the system's own, which Wine
// has.
#include <gtest/gtest.h>

#include <string>

#include "support/file_bytes.h"
#include "support/program_test.h"
#include "win98_imports.h"

TEST(Win98Imports, FileAttributesByHandAreTheSystemsOwn)
{
    ScratchDir scratch;
    std::string file = scratch / "five-bytes.txt";
    ASSERT_TRUE(WriteBytes(file, "12345"));
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string folder = scratch.Path().substr(0, scratch.Path().size() - 1);
    for (const std::string &path : {file, folder, std::string("C:\\")}) {
        WIN32_FILE_ATTRIBUTE_DATA system, byHand;
        ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &system)) << path;
        ASSERT_TRUE(FileAttributesByHand(path.c_str(), GetFileExInfoStandard, &byHand)) << path;
        EXPECT_EQ(system.dwFileAttributes, byHand.dwFileAttributes) << path;
        if (path == "C:\\")
            continue;  // the root's times and size are more than FindFirstFileA can tell
        EXPECT_EQ(system.nFileSizeLow, byHand.nFileSizeLow) << path;
        EXPECT_EQ(system.nFileSizeHigh, byHand.nFileSizeHigh) << path;
        EXPECT_EQ(0, CompareFileTime(&system.ftLastWriteTime, &byHand.ftLastWriteTime)) << path;
    }
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Names that find nothing fail with the system's own error.
    for (const std::string &path : {file + ".none", scratch / "none\\five-bytes.txt"}) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        SetLastError(0);
        ASSERT_FALSE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << path;
        DWORD expected = GetLastError();
        SetLastError(0);
        EXPECT_FALSE(FileAttributesByHand(path.c_str(), GetFileExInfoStandard, &data)) << path;
        EXPECT_EQ(expected, GetLastError()) << path;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    EXPECT_FALSE(FileAttributesByHand((scratch / "*").c_str(), GetFileExInfoStandard, &data))
        << "a pattern is no file's name";
    EXPECT_EQ((DWORD)ERROR_INVALID_NAME, GetLastError());
}

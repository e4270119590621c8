// The directories built from the Windows directory.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "common/os_kind.h"
#include "common/run_state.h"
#include "common/text_utils.h"
#include "startup/app_paths.h"

namespace {

const char *const NotFound = "Unable to find the Windows directory";
const char *const TooLong = "The Windows directory path is too long";

// The two families as the paths see them: Windows 9x, and 2000/XP.
const OsKindRecord Families[] = {{0, 0}, {0, 1}};

}  // namespace

TEST(BuildAppPaths, TheSystemDirectoryByFamily)
{
    struct Case {
        const char *WindowsDir;
        const char *WithBackslash;
        const char *System9x;
        const char *SystemNT;
    } cases[] = {
        {"C:\\WINDOWS", "C:\\WINDOWS\\", "C:\\WINDOWS\\system\\", "C:\\WINDOWS\\system32\\"},
        {"D:\\", "D:\\", "D:\\system\\", "D:\\system32\\"},  // a root keeps its one backslash
    };
    for (const OsKindRecord &family : Families) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.WindowsDir) + (family.IsNT5OrLater ? " on NT" : " on 9x"));
            OsKind = family;
            AppPaths = {};
            EXPECT_EQ(nullptr, BuildAppPaths(c.WindowsDir, (unsigned)strlen(c.WindowsDir)));
            EXPECT_STREQ(c.WithBackslash, AppPaths.WindowsDir);
            EXPECT_STREQ(family.IsNT5OrLater ? c.SystemNT : c.System9x, AppPaths.SystemDir);
            EXPECT_EQ(std::string(c.WithBackslash) + "kestrune\\", AppPaths.ProductDir);
        }
    }
    OsKind = {};
    AppPaths = {};
}

// GetWindowsDirectoryA returns 0 when it fails and the size it needs when
// 260 bytes are too few; a directory that fits but leaves no room for
// "system32\opengl32.dll" or "kestrune\opengl32.dll" after its backslash
// is refused as well.
TEST(BuildAppPaths, RefusesAFailedCallAndADirectoryTooLong)
{
    std::string longest = "C:\\" + std::string(234, 'w');  // 237 characters: 259 with "\\kestrune\\opengl32.dll"
    std::string tooLong = longest + "w";
    struct Case {
        const char *Title;
        std::string Text;
        unsigned Length;
        const char *Expected;
    } cases[] = {
        {"the call failed", "", 0, NotFound},
        {"the call failed, the buffer not empty", "C:\\WINDOWS", 0, NotFound},
        {"260 bytes too few by one", "", PathSize, TooLong},
        {"260 bytes far too few", "", 4000, TooLong},
        {"237 characters", longest, (unsigned)longest.size(), nullptr},
        {"238 characters", tooLong, (unsigned)tooLong.size(), TooLong},
    };
    for (const OsKindRecord &family : Families) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.Title) + (family.IsNT5OrLater ? " on NT" : " on 9x"));
            OsKind = family;
            char buffer[PathSize];
            CopyText(buffer, sizeof buffer, c.Text.c_str());
            const char *result = BuildAppPaths(buffer, c.Length);
            EXPECT_STREQ(c.Expected, result);
        }
    }
    OsKind = {};
    AppPaths = {};
}

// The bounded text helpers, AppendBackslash, the platform classification and
// the directories built from the Windows directory.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "common/os_kind.h"
#include "common/run_state.h"
#include "common/text_utils.h"
#include "startup/app_paths.h"

// Checks the text helpers at the edges of their buffers, the sorting of Windows versions into two
// flags, and the directories built from the Windows directory. The parts meet in global state:
// ClassifyOs sets OsKind, and BuildAppPaths reads OsKind to choose between system and system32
// before it fills AppPaths. Tests that touch these globals set OsKind first and clear what they
// used at the end, so that no later test inherits it.
TEST(TextUtils, CopyAndAppendStopAtTheBufferAndSayWhetherAllFitted)
{
    char buffer[8];
    EXPECT_EQ(1, CopyText(buffer, sizeof buffer, "1234567"));
    EXPECT_STREQ("1234567", buffer);
    // Eight bytes hold seven characters and the terminator. The eighth character is dropped, the
    // text stays terminated, and the 0 reports the cut.
    EXPECT_EQ(0, CopyText(buffer, sizeof buffer, "12345678"));
    EXPECT_STREQ("1234567", buffer);

    CopyText(buffer, sizeof buffer, "abc");
    EXPECT_EQ(1, AppendText(buffer, sizeof buffer, "defg"));
    EXPECT_STREQ("abcdefg", buffer);
    EXPECT_EQ(0, AppendText(buffer, sizeof buffer, "h"));
    EXPECT_STREQ("abcdefg", buffer);
    // A null text counts as nothing to append, which fits even in this full buffer.
    EXPECT_EQ(1, AppendText(buffer, sizeof buffer, nullptr));
}

TEST(TextUtils, SuffixAlwaysShowsAndTheTextMakesRoom)
{
    // The suffix takes 4 of the 12 bytes and the terminator 1, which leaves 7 for the text:
    // lengths 8 and 11 are both cut to 7.
    struct Case {
        size_t Length;
        std::string Expected;  // of a text of x's with " (P)" appended in 12 bytes
    } cases[] = {
        {3, "xxx (P)"},
        {7, "xxxxxxx (P)"},
        {8, "xxxxxxx (P)"},
        {11, "xxxxxxx (P)"},
        {0, " (P)"},
    };
    for (const Case &c : cases) {
        char buffer[12];
        CopyText(buffer, sizeof buffer, std::string(c.Length, 'x').c_str());
        AppendSuffixKeepingIt(buffer, sizeof buffer, " (P)");
        EXPECT_EQ(c.Expected, buffer) << "for a text of " << c.Length;
    }
    // Two characters fit here, so the text gives way entirely and the suffix keeps its first two.
    char tiny[3] = "ab";
    AppendSuffixKeepingIt(tiny, sizeof tiny, " (P)");
    EXPECT_STREQ(" (", tiny) << "a suffix longer than the buffer is cut, not overflowed";
}

TEST(TextUtils, JoinPathRefusesWhatDoesNotFit)
{
    char path[PathSize];
    // JoinPath puts no separator between its parts, so the directory has to bring its own
    // backslash.
    EXPECT_EQ(1, JoinPath(path, sizeof path, "C:\\Kestrune\\", "opengl32.dx9"));
    EXPECT_STREQ("C:\\Kestrune\\opengl32.dx9", path);

    std::string directory(PathSize - 13, 'd');  // 247 + 12 characters = 259: fits
    EXPECT_EQ(1, JoinPath(path, sizeof path, directory.c_str(), "opengl32.dll"));
    directory += 'd';  // one more no longer leaves room for the terminator
    // CopyText keeps the part that fits, but JoinPath empties the buffer, since a shortened path
    // could name another file.
    EXPECT_EQ(0, JoinPath(path, sizeof path, directory.c_str(), "opengl32.dll"));
    EXPECT_STREQ("", path) << "a refused path must not name a truncated file";
}

TEST(TextUtils, SubstringAndCaseInsensitiveTests)
{
    // The search is not bound to whole words: "-dx7" is found inside "-dx7x". Unlike
    // EqualsIgnoringCase, it minds the case.
    EXPECT_TRUE(ContainsText("a -dx7x b", "-dx7"));
    EXPECT_FALSE(ContainsText("-DX7", "-dx7"));
    EXPECT_FALSE(ContainsText(nullptr, "-dx7"));
    EXPECT_TRUE(EqualsIgnoringCase("-LoadStart", "-loadstart"));
    // Neither text may be a mere beginning of the other, so both directions are tried.
    EXPECT_FALSE(EqualsIgnoringCase("-loadstarts", "-loadstart"));
    EXPECT_FALSE(EqualsIgnoringCase("-load", "-loadstart"));
}

TEST(AppendBackslash, EndsDirectoriesWithOneBackslash)
{
    struct Case {
        const char *Before;
        const char *After;
    } cases[] = {
        {"C:\\Kestrune", "C:\\Kestrune\\"},
        {"C:\\Kestrune\\", "C:\\Kestrune\\"},
        {"", ""},
    };
    for (const Case &c : cases) {
        char path[PathSize];
        CopyText(path, sizeof path, c.Before);
        // An empty path returns 1 and stays empty; a lone backslash would turn it into the root
        // directory.
        EXPECT_EQ(1, AppendBackslash(path));
        EXPECT_STREQ(c.After, path) << "from \"" << c.Before << "\"";
    }
    AppendBackslash(nullptr);  // ignored
}

TEST(AppendBackslash, LeavesAFullBufferAlone)
{
    char path[PathSize];
    // With its terminator this text fills the buffer, and the call must return 0 rather than drop
    // a character.
    std::string full(PathSize - 1, 'x');
    CopyText(path, sizeof path, full.c_str());
    EXPECT_EQ(0, AppendBackslash(path));
    EXPECT_EQ(full, path);
    // Here one byte is free, and the backslash takes it.
    std::string roomForOne(PathSize - 2, 'x');
    CopyText(path, sizeof path, roomForOne.c_str());
    EXPECT_EQ(1, AppendBackslash(path));
    EXPECT_EQ(roomForOne + "\\", path);
}

TEST(ClassifyOs, FollowsThePlatformAndMajorVersion)
{
    struct Case {
        uint32_t Platform, Major;
        int IsNT4, IsNT5OrLater;
    } cases[] = {
        {0, 3, 0, 0},   // Win32s
        {1, 4, 0, 0},   // Windows 95, 98, Me
        {2, 3, 1, 0},   // NT 3.51
        {2, 4, 1, 0},   // NT 4
        {2, 5, 0, 1},   // 2000, XP
        {2, 6, 0, 1},   // later NT
    };
    for (const Case &c : cases) {
        // Both flags start at 1, so a case that expects 0 passes only if the call clears the flag.
        OsKind = {1, 1};
        ClassifyOs(c.Platform, c.Major);
        EXPECT_EQ(c.IsNT4, OsKind.IsNT4) << "platform " << c.Platform << " major " << c.Major;
        EXPECT_EQ(c.IsNT5OrLater, OsKind.IsNT5OrLater) << "platform " << c.Platform << " major " << c.Major;
    }
    // Major version 5 on NT would give 0 and 1, the reverse of these values, so an unknown
    // platform taken for NT would show.
    OsKind = {1, 0};
    ClassifyOs(3, 5);
    EXPECT_EQ(1, OsKind.IsNT4) << "an unknown platform leaves the flags unchanged";
    EXPECT_EQ(0, OsKind.IsNT5OrLater);
    OsKind = {};
}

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
            // Emptied for each case, so paths left by the case before cannot satisfy the checks.
            AppPaths = {};
            // Null means success; otherwise the result is the text of the error.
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
// "system32\" or "kestrune\" after its backslash is refused as well.
TEST(BuildAppPaths, RefusesAFailedCallAndADirectoryTooLong)
{
    // The count is 249 + 1 for the backslash + 9 for "kestrune\" = 259, which with the terminator
    // fills 260 bytes. "system32\" is also 9 long. "system\" is shorter, but the product directory
    // holds the limit at 249 on 9x too.
    std::string longest = "C:\\" + std::string(246, 'w');  // 249 characters: 259 with "\\kestrune\\"
    std::string tooLong = longest + "w";
    struct Case {
        const char *Title;
        std::string Text;
        // Stands for the result of GetWindowsDirectoryA and is passed apart from the text, so a
        // failed call can be posed whatever the buffer holds.
        unsigned Length;
        const char *Expected;
    } cases[] = {
        {"the call failed", "", 0, NotFound},
        {"the call failed, the buffer not empty", "C:\\WINDOWS", 0, NotFound},
        {"260 bytes too few by one", "", PathSize, TooLong},
        {"260 bytes far too few", "", 4000, TooLong},
        {"249 characters", longest, (unsigned)longest.size(), nullptr},
        {"250 characters", tooLong, (unsigned)tooLong.size(), TooLong},
    };
    for (const OsKindRecord &family : Families) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.Title) + (family.IsNT5OrLater ? " on NT" : " on 9x"));
            OsKind = family;
            char buffer[PathSize];
            CopyText(buffer, sizeof buffer, c.Text.c_str());
            const char *result = BuildAppPaths(buffer, c.Length);
            // EXPECT_STREQ takes two null pointers as equal, so this line also covers the case
            // that succeeds.
            EXPECT_STREQ(c.Expected, result);
        }
    }
    OsKind = {};
    AppPaths = {};
}

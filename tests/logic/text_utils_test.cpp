// The bounded text helpers.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "common/run_state.h"
#include "common/text_utils.h"

// Checks the bounded text helpers where a buffer is just large enough and where it is one
// character short. CopyText and AppendText keep what fits and return 0 for a cut,
// AppendSuffixKeepingIt shortens the text in favour of the suffix, and JoinPath gives up the whole
// path.
TEST(TextUtils, CopyAndAppendStopAtTheBufferAndSayWhetherAllFitted)
{
    char buffer[8];
    EXPECT_EQ(1, CopyText(buffer, sizeof buffer, "1234567"));
    EXPECT_STREQ("1234567", buffer);
    EXPECT_EQ(0, CopyText(buffer, sizeof buffer, "12345678"));
    EXPECT_STREQ("1234567", buffer);

    CopyText(buffer, sizeof buffer, "abc");
    EXPECT_EQ(1, AppendText(buffer, sizeof buffer, "defg"));
    EXPECT_STREQ("abcdefg", buffer);
    // Seven characters and the terminator already fill the buffer, so nothing of the new text is
    // added.
    EXPECT_EQ(0, AppendText(buffer, sizeof buffer, "h"));
    EXPECT_STREQ("abcdefg", buffer);
    EXPECT_EQ(1, AppendText(buffer, sizeof buffer, nullptr));
}

TEST(TextUtils, SuffixAlwaysShowsAndTheTextMakesRoom)
{
    // 12 bytes less the terminator and the 4 of the suffix leave 7 for the text, so longer texts
    // end up alike.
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
    char tiny[3] = "ab";
    AppendSuffixKeepingIt(tiny, sizeof tiny, " (P)");
    EXPECT_STREQ(" (", tiny) << "a suffix longer than the buffer is cut, not overflowed";
}

TEST(TextUtils, JoinPathRefusesWhatDoesNotFit)
{
    char path[PathSize];
    EXPECT_EQ(1, JoinPath(path, sizeof path, "C:\\Kestrune\\", "opengl32.dx9"));
    EXPECT_STREQ("C:\\Kestrune\\opengl32.dx9", path);

    // The sum has no separator in it: JoinPath adds none between directory and file name.
    std::string directory(PathSize - 13, 'd');  // 247 + 12 characters = 259: fits
    EXPECT_EQ(1, JoinPath(path, sizeof path, directory.c_str(), "opengl32.dll"));
    directory += 'd';  // one more no longer leaves room for the terminator
    EXPECT_EQ(0, JoinPath(path, sizeof path, directory.c_str(), "opengl32.dll"));
    EXPECT_STREQ("", path) << "a refused path must not name a truncated file";
}

TEST(TextUtils, SubstringAndCaseInsensitiveTests)
{
    EXPECT_TRUE(ContainsText("a -dx7x b", "-dx7"));
    EXPECT_FALSE(ContainsText("-DX7", "-dx7"));
    // A null text contains nothing, so callers may pass one.
    EXPECT_FALSE(ContainsText(nullptr, "-dx7"));
    EXPECT_TRUE(EqualsIgnoringCase("-LoadStart", "-loadstart"));
    // A match needs equal lengths as well: one extra or missing character is enough to fail.
    EXPECT_FALSE(EqualsIgnoringCase("-loadstarts", "-loadstart"));
    EXPECT_FALSE(EqualsIgnoringCase("-load", "-loadstart"));
}

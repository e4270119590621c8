// Walking paths character by character with the lead bytes of code page
// 932: whether a path ends in a backslash, a path shortened in its middle,
// and a path broken into lines for a box. A walk that took the second byte
// of 表 (95 5C) for a backslash, or cut between a lead byte and the byte
// after it, fails here.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "common/code_page.h"
#include "support/code_page_932.h"

namespace {

int NoLeadBytes(unsigned char)
{
    return 0;
}

// Whether text is whole characters of code page 932: no lead byte without
// the byte after it.
bool WholeCharacters(const std::string &text)
{
    for (size_t at = 0; at < text.size(); ++at) {
        if (IsCodePage932LeadByte((unsigned char)text[at]) && ++at == text.size())
            return false;
    }
    return true;
}

std::string Repeat(const std::string &part, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

}  // namespace

TEST(CodePage, EndsInBackslashGoesByCharacters)
{
    struct Case {
        const char *Title;
        std::string Text;
        int InCodePage932, InASingleByteCodePage;
    } cases[] = {
        {"a plain folder", "C:\\Kestrune\\", 1, 1},
        {"no backslash", "C:\\Kestrune", 0, 0},
        {"ending in 表", "C:\\Kestrune " KST_HYOU, 0, 1},
        {"ending in ソ表", "C:\\" KST_SO KST_HYOU, 0, 1},
        {"表 and a backslash", "C:\\Kestrune " KST_HYOU "\\", 1, 1},
        // 95 95 is one character, so the backslash after it stands alone:
        // a look at the byte before the last would take it for a trail byte.
        {"a character whose second byte is a lead byte, then a backslash", "C:\\\x95\x95\\", 1, 1},
        {"a lead byte alone at the end", "C:\\K\x95", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.InCodePage932, EndsInBackslash(c.Text.data(), c.Text.size(), IsCodePage932LeadByte)) << c.Title;
        EXPECT_EQ(c.InASingleByteCodePage, EndsInBackslash(c.Text.data(), c.Text.size(), NoLeadBytes)) << c.Title;
    }
}

TEST(CodePage, ShortenInMiddleKeepsBothEndsAndWholeCharacters)
{
    char out[260];
    std::string fits = "C:\\Program Files\\Kestrune " KST_HYOU;
    ShortenInMiddle(out, sizeof out, fits.data(), fits.size(), IsCodePage932LeadByte);
    EXPECT_EQ(fits, out);

    // 303 bytes of which 150 double-byte characters after "C:\": 127 bytes
    // before "..." (the head's 128 would end inside a character) and the
    // last 128 after it.
    std::string japanese = "C:\\" + Repeat(KST_HYOU, 150);
    ShortenInMiddle(out, sizeof out, japanese.data(), japanese.size(), IsCodePage932LeadByte);
    EXPECT_EQ("C:\\" + Repeat(KST_HYOU, 62) + "..." + Repeat(KST_HYOU, 64), out);

    std::string odd = "C:\\x" + Repeat(KST_HYOU, 200);
    for (size_t size : {260u, 100u, 12u}) {
        ShortenInMiddle(out, size, odd.data(), odd.size(), IsCodePage932LeadByte);
        std::string got = out;
        EXPECT_LT(got.size(), size);
        EXPECT_TRUE(WholeCharacters(got.substr(got.find("...") + 3))) << "size " << size;
        EXPECT_TRUE(WholeCharacters(got.substr(0, got.find("...")))) << "size " << size;
        EXPECT_EQ(0u, got.find("C:\\")) << "size " << size;
    }
    ShortenInMiddle(out, 4, odd.data(), odd.size(), IsCodePage932LeadByte);
    EXPECT_STREQ("", out) << "no room for the marker";
}

// The lines of a path in a box: at most 64 bytes each, broken after a
// backslash where one fits, else between characters, and together the
// path again.
TEST(CodePage, PathsBreakIntoLinesBetweenCharacters)
{
    std::string folder = "C:\\Program Files\\" + std::string(60, 'k') + "\\" + std::string(70, 'm') + "\\";
    std::string hiragana = "x" + Repeat("\x82\xA0", 40);  // あ: a hard break at 64 bytes would split one
    std::string hyou = "C:\\" + Repeat(KST_HYOU, 40) + "\\opengl32.dx9";
    struct Case {
        const char *Title;
        std::string Path;
        std::vector<std::string> Lines;
    } cases[] = {
        {"a short path", "C:\\Kestrune\\opengl32.dx9", {"C:\\Kestrune\\opengl32.dx9"}},
        {"after the backslashes",
         folder,
         {"C:\\Program Files\\", std::string(60, 'k') + "\\", std::string(64, 'm'), std::string(6, 'm') + "\\"}},
        {"between double-byte characters", hiragana, {"x" + Repeat("\x82\xA0", 31), Repeat("\x82\xA0", 9)}},
        // The second bytes of 表 are no backslashes to break after.
        {"after real backslashes only",
         hyou,
         {"C:\\", Repeat(KST_HYOU, 32), Repeat(KST_HYOU, 8) + "\\opengl32.dx9"}},
    };
    for (const Case &c : cases) {
        char out[1024] = "Path: ";
        EXPECT_EQ(1, AppendPathInLines(out, sizeof out, c.Path.c_str(), 64, IsCodePage932LeadByte)) << c.Title;
        std::string expected = "Path: ";
        for (size_t i = 0; i < c.Lines.size(); ++i)
            expected += (i ? "\n" : "") + c.Lines[i];
        EXPECT_EQ(expected, out) << c.Title;
    }

    char small[20] = "";
    EXPECT_EQ(0, AppendPathInLines(small, sizeof small, hiragana.c_str(), 64, IsCodePage932LeadByte));
    EXPECT_EQ("x" + Repeat("\x82\xA0", 9), small) << "cut between characters";
}

// Splitting a program's command line into its words and joining words
// into the command line of a new process.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "common/program_line.h"

namespace {

// Four tokens followed by guard bytes that a write past the last token
// would change. The tokens start filled with junk, as stack buffers do.
struct GuardedTokens {
    char Tokens[TokenCount][TokenSize];
    // This has to stay declared after Tokens: both are char arrays, so it begins right behind the
    // last token and catches an overrun of it.
    char Guard[64];

    GuardedTokens()
    {
        // With no zero byte in the junk, a token that was never terminated makes Bounded return
        // false instead of passing by luck.
        memset(Tokens, 'J', sizeof Tokens);
        memset(Guard, 0x5a, sizeof Guard);
    }
    bool GuardIntact() const
    {
        for (char c : Guard) {
            // 0x5a is below 0x80, so the comparison holds whether char is signed or not.
            if (c != 0x5a)
                return false;
        }
        return true;
    }
    // Each token ends within its buffer.
    bool Bounded() const
    {
        for (const auto &token : Tokens) {
            // The search stops at TokenSize, so the terminator of the next token cannot hide a
            // missing one here.
            if (memchr(token, '\0', TokenSize) == nullptr)
                return false;
        }
        return true;
    }
};

// One command line and the four tokens it must give. In Expected, " " marks a word that was joined
// to token 0, while "" marks a word that was not there.
struct SplitCase {
    const char *Name;
    const char *Text;
    const char *Expected[TokenCount];
};

// While token 0 does not contain ".exe", the next word is appended to it after one blank and that
// word's token becomes " ". "C:\Program Files\Kestrune\Kestrune.exe -dx9" needs one join, so the
// switch lands in token 2, not 1. The search is case-sensitive: "K.EXE -dx7 x" never matches, all
// four words are joined, and the empty fourth one leaves a trailing blank. Joining sees just the
// first four words, so in "C:\a b c d.exe x" the x is lost.
const SplitCase SplitCases[] = {
    // No word shows ".exe", so the four empty words are joined.
    {"empty", "", {"   ", " ", " ", " "}},
    {"only blanks", "   \t  ", {"   ", " ", " ", " "}},
    {"path alone", "C:\\Kestrune\\Kestrune.exe", {"C:\\Kestrune\\Kestrune.exe", "", "", ""}},
    {"path and switch", "C:\\Kestrune\\Kestrune.exe -dx9", {"C:\\Kestrune\\Kestrune.exe", "-dx9", "", ""}},
    {"unquoted path with a blank", "C:\\Program Files\\Kestrune\\Kestrune.exe -dx9",
     {"C:\\Program Files\\Kestrune\\Kestrune.exe", " ", "-dx9", ""}},
    {"quoted path with a blank", "\"C:\\Program Files\\Kestrune\\Kestrune.exe\" -dx9",
     {"\"C:\\Program Files\\Kestrune\\Kestrune.exe\"", " ", "-dx9", ""}},
    {"quote left open", "\"C:\\Program Files\\Kestrune.exe -dx9", {"\"C:\\Program Files\\Kestrune.exe", " ", "-dx9", ""}},
    {"blank run in the path becomes one blank", "C:\\My  Dir\\k.exe  a", {"C:\\My Dir\\k.exe", " ", "a", ""}},
    {"three joins", "C:\\a b c d.exe x", {"C:\\a b c d.exe", " ", " ", " "}},
    {"capital EXE joins all four words", "C:\\A B\\K.EXE -loadstart", {"C:\\A B\\K.EXE -loadstart ", " ", " ", " "}},
    {"capital EXE without blanks", "K.EXE -dx7 x", {"K.EXE -dx7 x ", " ", " ", " "}},
    {"exe inside a directory name counts", "C:\\x.exe.d\\k a", {"C:\\x.exe.d\\k", "a", "", ""}},
    {"every whitespace kind", "\t\f prog.exe\v\r\na\tb\fc d", {"prog.exe", "a", "b", "c"}},
    {"words after the fourth ignored", "p.exe 1 2 3 4 5", {"p.exe", "1", "2", "3"}},
    {"fewer than four words", "p.exe 1", {"p.exe", "1", "", ""}},
    {"code-page letters are no blanks", "C:\\caf\xe9\xa0x.exe \xa0", {"C:\\caf\xe9\xa0x.exe", "\xa0", "", ""}},
};

TEST(SplitProgramCommandLine, SplitsByTable)
{
    for (const SplitCase &c : SplitCases) {
        GuardedTokens t;
        // The result 1 means that nothing was cut. It does not say that ".exe" was found, since
        // the empty line gives 1 as well.
        EXPECT_EQ(1, SplitProgramCommandLine(c.Text, t.Tokens)) << c.Name;
        for (int i = 0; i < TokenCount; ++i)
            EXPECT_STREQ(c.Expected[i], t.Tokens[i]) << c.Name << ", token " << i;
        EXPECT_TRUE(t.GuardIntact()) << c.Name;
    }
}

TEST(SplitProgramCommandLine, NullTextSplitsLikeEmpty)
{
    GuardedTokens t;
    EXPECT_EQ(1, SplitProgramCommandLine(nullptr, t.Tokens));
    EXPECT_STREQ("   ", t.Tokens[0]);
    for (int i = 1; i < TokenCount; ++i)
        EXPECT_STREQ(" ", t.Tokens[i]) << "token " << i;
}

// Words of 259 characters fit exactly; 260, 300 and 600 are cut to 259 and
// reported, in each of the four positions.
TEST(SplitProgramCommandLine, LongWordsAreCutAndReported)
{
    for (size_t length : {259u, 260u, 300u, 600u}) {
        for (int position = 0; position < TokenCount; ++position) {
            // The long word of position 0 is a path that shows ".exe" at
            // its end, so that a whole one needs no joining.
            std::string words[TokenCount] = {"p.exe", "a", "b", "c"};
            // The four characters of ".exe" are taken off the filler, so the word has the same
            // total length in every position.
            words[position] = position == 0 ? std::string(length - 4, 'w') + ".exe" : std::string(length, 'w');
            std::string text = words[0] + " " + words[1] + " " + words[2] + " " + words[3];
            GuardedTokens t;
            int whole = SplitProgramCommandLine(text.c_str(), t.Tokens);
            std::string where = "word of " + std::to_string(length) + " at " + std::to_string(position);
            // The terminator needs one of the TokenSize bytes, so 259 is whole and 260 is not.
            EXPECT_EQ(length < TokenSize, whole != 0) << where;
            EXPECT_TRUE(t.Bounded()) << where;
            EXPECT_TRUE(t.GuardIntact()) << where;
            EXPECT_EQ(words[position].substr(0, TokenSize - 1), t.Tokens[position]) << where;
            for (int other = 1; other < TokenCount; ++other) {
                // A path cut at position 0 loses its ".exe", so the following words are joined to
                // it and their tokens turn into blanks. They keep their own text only when the
                // long word stands elsewhere.
                if (other != position && position != 0)
                    EXPECT_EQ(words[other], t.Tokens[other]) << where << ", token " << other;
            }
        }
    }
}

TEST(SplitProgramCommandLine, JoinedPathBoundedAtTokenSize)
{
    // The 12 is what the path has besides the directory name. 247 + 12 = 259 just fits, and 248 +
    // 12 = 260 is one too many although both words fit by themselves. At 400 the first word is too
    // long before any joining.
    struct {
        size_t DirectoryLength;
        int Whole;
    } cases[] = {{259 - 12, 1}, {260 - 12, 0}, {400, 0}};
    for (const auto &c : cases) {
        // "C:\" + directory + " " + "prog.exe": 3 + n + 1 + 8 characters.
        std::string path = "C:\\" + std::string(c.DirectoryLength, 'd') + " prog.exe";
        GuardedTokens t;
        int whole = SplitProgramCommandLine((path + " -loadstart").c_str(), t.Tokens);
        EXPECT_EQ(c.Whole, whole) << "path of " << path.size();
        EXPECT_EQ(path.substr(0, TokenSize - 1), t.Tokens[0]) << "path of " << path.size();
        EXPECT_TRUE(t.Bounded());
        EXPECT_TRUE(t.GuardIntact());
    }
}

TEST(SplitProgramCommandLine, HugeCommandLinesEndWell)
{
    std::string blanks(32768, ' ');
    std::string oneWord(32768, 'x');
    std::string manyWords;
    // Pieces of five characters are added until the text reaches 32770. The first four words
    // contain no ".exe", so they end up joined in token 0.
    while (manyWords.size() < 32768)
        manyWords += "abc \t";
    std::string openQuote = "\"" + std::string(32767, 'q');
    std::string formFeeds = "p.exe" + std::string(32000, '\f') + "-loadstart";
    struct {
        const char *Name;
        // These are references, so the strings above have to outlive the table.
        const std::string &Text;
        int Whole;
        // Shows whether joining took place: " " when the second word went into token 0,
        // "-loadstart" when "p.exe" ended the search at once and the 32000 form feeds counted as
        // one gap.
        const char *Token1;
    } cases[] = {
        {"blanks", blanks, 1, " "},
        {"one word", oneWord, 0, " "},
        {"many words", manyWords, 1, " "},
        {"quote left open", openQuote, 0, " "},
        {"form feeds", formFeeds, 1, "-loadstart"},
    };
    for (const auto &c : cases) {
        GuardedTokens t;
        EXPECT_EQ(c.Whole, SplitProgramCommandLine(c.Text.c_str(), t.Tokens)) << c.Name;
        EXPECT_STREQ(c.Token1, t.Tokens[1]) << c.Name;
        EXPECT_TRUE(t.Bounded()) << c.Name;
        EXPECT_TRUE(t.GuardIntact()) << c.Name;
    }
}

TEST(JoinArguments, JoinsWithOneBlankAndDropsEmptyTail)
{
    struct {
        const char *Name;
        // The list ends at a null pointer, so five places hold the four tokens of a split and the
        // end mark.
        const char *Entries[5];
        const char *Expected;
    } cases[] = {
        {"plain switch", {"p.exe", "-load", "", "", nullptr}, "p.exe -load"},
        {"joined tokens stay blanks", {"C:\\a b\\p.exe", " ", "-load", "", nullptr}, "C:\\a b\\p.exe   -load"},
        {"empty entry keeps its blank", {"p.exe", "", "x", "", nullptr}, "p.exe  x"},
        {"arguments as one piece", {"p.exe", "C:\\my log.txt", nullptr}, "p.exe C:\\my log.txt"},
        {"file name alone", {"p.exe", nullptr}, "p.exe"},
        {"nothing but empties", {"p.exe", "", "", "", nullptr}, "p.exe"},
    };
    // A joined token " " gets a separating blank on either side, which makes three blanks before
    // "-load". Empty entries are dropped only at the tail; one in the middle still adds its
    // separator, hence two blanks before the x. No quotes are added around an entry with a blank
    // in it.
    for (const auto &c : cases) {
        char out[64];
        EXPECT_EQ(1, JoinArguments(out, sizeof out, c.Entries)) << c.Name;
        EXPECT_STREQ(c.Expected, out) << c.Name;
    }
}

TEST(JoinArguments, RefusesALineThatDoesNotFit)
{
    const char *entries[] = {"abc", "defg", nullptr};  // "abc defg": 8 characters
    char out[16];
    memset(out, 'J', sizeof out);
    // Eight characters need nine bytes with the terminator. A refusal leaves an empty string
    // rather than a shortened command line, and the same buffer then succeeds with a size of 9.
    EXPECT_EQ(0, JoinArguments(out, 8, entries));
    EXPECT_STREQ("", out);
    EXPECT_EQ('J', out[8]) << "wrote past the size it was given";
    EXPECT_EQ(1, JoinArguments(out, 9, entries));
    EXPECT_STREQ("abc defg", out);
}

}  // namespace

// The portable command-line logic: splitting, the start-switch decision,
// joining an argument vector, and the run-switch decoding.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "common/run_state.h"
#include "settings/settings.h"
#include "startup/command_line.h"
#include "support/program_state.h"

namespace {

// Four tokens followed by guard bytes that a write past the last token
// would change. The tokens start filled with junk, as stack buffers do.
struct GuardedTokens {
    char Tokens[TokenCount][TokenSize];
    char Guard[64];

    GuardedTokens()
    {
        memset(Tokens, 'J', sizeof Tokens);
        memset(Guard, 0x5a, sizeof Guard);
    }
    bool GuardIntact() const
    {
        for (char c : Guard) {
            if (c != 0x5a)
                return false;
        }
        return true;
    }
    // Each token ends within its buffer.
    bool Bounded() const
    {
        for (const auto &token : Tokens) {
            if (memchr(token, '\0', TokenSize) == nullptr)
                return false;
        }
        return true;
    }
};

struct SplitCase {
    const char *Name;
    const char *Text;
    const char *Expected[TokenCount];
};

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
            words[position] = position == 0 ? std::string(length - 4, 'w') + ".exe" : std::string(length, 'w');
            std::string text = words[0] + " " + words[1] + " " + words[2] + " " + words[3];
            GuardedTokens t;
            int whole = SplitProgramCommandLine(text.c_str(), t.Tokens);
            std::string where = "word of " + std::to_string(length) + " at " + std::to_string(position);
            EXPECT_EQ(length < TokenSize, whole != 0) << where;
            EXPECT_TRUE(t.Bounded()) << where;
            EXPECT_TRUE(t.GuardIntact()) << where;
            EXPECT_EQ(words[position].substr(0, TokenSize - 1), t.Tokens[position]) << where;
            for (int other = 1; other < TokenCount; ++other) {
                if (other != position && position != 0)
                    EXPECT_EQ(words[other], t.Tokens[other]) << where << ", token " << other;
            }
        }
    }
}

TEST(SplitProgramCommandLine, JoinedPathBoundedAtTokenSize)
{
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
    while (manyWords.size() < 32768)
        manyWords += "abc \t";
    std::string openQuote = "\"" + std::string(32767, 'q');
    std::string formFeeds = "p.exe" + std::string(32000, '\f') + "-loadstart";
    struct {
        const char *Name;
        const std::string &Text;
        int Whole;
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

struct StartCase {
    const char *Name;
    const char *Line;
    int Relaunch;
    const char *Path;
    const char *Words[3];  // tokens 1 to 3 as passed on
};

const StartCase StartCases[] = {
    {"plain path", "C:\\K\\Kestrune.exe -loadstart", 1, "C:\\K\\Kestrune.exe", {"-load", "", ""}},
    {"quoted path with blanks", "\"C:\\Program Files\\My K\\Kestrune.exe\" -silentstart", 1,
     "C:\\Program Files\\My K\\Kestrune.exe", {" ", " ", "-silent"}},
    {"unquoted path with blanks", "C:\\Program Files\\Kestrune.exe -filterstart", 1, "C:\\Program Files\\Kestrune.exe",
     {" ", "-filter", ""}},
    {"quote left open", "\"C:\\A B\\k.exe -loadstart", 1, "C:\\A B\\k.exe", {" ", "-load", ""}},
    {"closing quote alone", "C:\\A\\k.exe\" -loadstart", 1, "C:\\A\\k.exe", {"-load", "", ""}},
    {"mixed case", "k.exe -LoadStart", 1, "k.exe", {"-load", "", ""}},
    {"upper case", "k.exe -SILENTSTART", 1, "k.exe", {"-silent", "", ""}},
    {"upper case filter", "k.exe -FilterSTART", 1, "k.exe", {"-filter", "", ""}},
    {"words around it kept", "k.exe -x -filterstart y", 1, "k.exe", {"-x", "-filter", "y"}},
    {"only the first one replaced", "k.exe -silentstart -loadstart", 1, "k.exe", {"-silent", "-loadstart", ""}},
    {"tab before the switch", "k.exe\t-loadstart", 1, "k.exe", {"-load", "", ""}},
    {"two blanks in the path", "C:\\My  Dir\\k.exe -loadstart", 1, "C:\\My Dir\\k.exe", {" ", "-load", ""}},
    {"longer word", "k.exe -loadstarts", 0, "", {}},
    {"word that ends in a switch", "k.exe x-loadstart", 0, "", {}},
    {"plain switch", "k.exe -load", 0, "", {}},
    {"fifth word", "k.exe a b c -loadstart", 0, "", {}},
    {"capital EXE", "C:\\A B\\K.EXE -loadstart", 0, "", {}},
    {"capital EXE without blanks", "K.EXE -loadstart", 0, "", {}},
    {"path alone", "C:\\K\\Kestrune.exe", 0, "", {}},
    {"empty", "", 0, "", {}},
};

TEST(FindStartSwitch, DecidesByTable)
{
    for (const StartCase &c : StartCases) {
        char path[TokenSize];
        memset(path, 'J', sizeof path);
        char tokens[TokenCount][TokenSize];
        EXPECT_EQ(c.Relaunch, FindStartSwitch(c.Line, path, tokens)) << c.Name;
        EXPECT_STREQ(c.Path, path) << c.Name;
        if (!c.Relaunch)
            continue;
        for (int k = 1; k < TokenCount; ++k)
            EXPECT_STREQ(c.Words[k - 1], tokens[k]) << c.Name << ", token " << k;
    }
}

// A path or a word cut short never re-launches: the cut path could name
// another program, the cut word could hide another switch.
TEST(FindStartSwitch, RefusesWhatDidNotFit)
{
    std::string exact = "C:\\" + std::string(259 - 3 - 4, 'p') + ".exe";
    std::string longWord(300, 'w');
    struct {
        const char *Name;
        std::string Line;
        int Relaunch;
    } cases[] = {
        {"path of 259", exact + " -loadstart", 1},
        {"path of 260 whose first 259 name a program", exact + "x -loadstart", 0},
        {"joined path too long", "C:\\" + std::string(200, 'a') + " " + std::string(100, 'b') + ".exe -silentstart", 0},
        {"word after the switch too long", "k.exe -silentstart " + longWord + "-dx7", 0},
        {"word before the switch too long", "k.exe " + longWord + " -loadstart", 0},
        {"quoted path of 600", "\"" + std::string(600, 'q') + ".exe\" -loadstart", 0},
    };
    for (const auto &c : cases) {
        char path[TokenSize];
        char tokens[TokenCount][TokenSize];
        EXPECT_EQ(c.Relaunch, FindStartSwitch(c.Line.c_str(), path, tokens)) << c.Name;
        EXPECT_EQ(c.Relaunch ? exact : "", path) << c.Name;
    }
}

TEST(JoinArguments, JoinsWithOneBlankAndDropsEmptyTail)
{
    struct {
        const char *Name;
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
    EXPECT_EQ(0, JoinArguments(out, 8, entries));
    EXPECT_STREQ("", out);
    EXPECT_EQ('J', out[8]) << "wrote past the size it was given";
    EXPECT_EQ(1, JoinArguments(out, 9, entries));
    EXPECT_STREQ("abc defg", out);
}

class RunSwitches : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(RunSwitches, DecodeByTable)
{
    struct {
        const char *Line;
        int AutoApply;
        uint32_t Driver;
        int LoadWait;
    } cases[] = {
        {"", 0, DRIVER_DISABLED, 0},
        {"-dx7", 1, DRIVER_DX7, 0},
        {"-dx8", 1, DRIVER_DX8, 0},
        {"-dx9", 1, DRIVER_DX9, 0},
        {"-default", 1, DRIVER_DISABLED, 0},
        {"-silent", 1, DRIVER_DISABLED, 0},
        {"-silentstart", 1, DRIVER_DISABLED, 0},
        {"-dx9 -dx7", 1, DRIVER_DX7, 0},
        {"-silent -dx8", 1, DRIVER_DX8, 0},
        {"-default -dx9", 1, DRIVER_DX9, 0},
        {"-dx7x", 1, DRIVER_DX7, 0},
        {"a-dx8b", 1, DRIVER_DX8, 0},
        {"-load -dx9", 1, DRIVER_DX9, 0},
        {"-DX7", 0, DRIVER_DISABLED, 0},
        {"-Default", 0, DRIVER_DISABLED, 0},
        {"-load", 0, DRIVER_DISABLED, 1},
        {"-loadstart", 0, DRIVER_DISABLED, 1},
        {"x -load", 0, DRIVER_DISABLED, 1},
        {"-LOAD", 0, DRIVER_DISABLED, 0},
        {"anything else", 0, DRIVER_DISABLED, 0},
    };
    for (const auto &c : cases) {
        ResetProgramState();
        DecodeRunSwitches(c.Line);
        EXPECT_EQ(c.LoadWait, LoadDelayDue(c.Line)) << "\"" << c.Line << "\"";
        EXPECT_EQ(c.AutoApply, RunFlags.AutoApply) << "\"" << c.Line << "\"";
        EXPECT_EQ(c.AutoApply, RunFlags.QuietMessages) << "\"" << c.Line << "\"";
        EXPECT_EQ(c.Driver, RunFlags.RequestedDriver) << "\"" << c.Line << "\"";
    }
    ResetProgramState();
    DecodeRunSwitches(nullptr);
    EXPECT_EQ(0, LoadDelayDue(nullptr));
    EXPECT_EQ(0, RunFlags.AutoApply);
}

TEST(IsFilterRun, FindsFilterAnywhereCaseSensitively)
{
    struct {
        const char *Line;
        int Filter;
    } cases[] = {
        {nullptr, 0},      {"", 0},         {"-filter", 1},    {"-filterstart", 1},
        {"-dx8 -filter", 1}, {"-FILTER", 0}, {"-filte", 0},     {"x-filtery", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Filter, IsFilterRun(c.Line)) << (c.Line ? c.Line : "(null)");
}

}  // namespace

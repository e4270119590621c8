// The switches of the command line: the start-switch decision and the
// run-switch decoding.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "common/run_state.h"
#include "settings/settings.h"
#include "startup/command_line.h"
#include "support/program_state.h"

namespace {

// Runs command lines through the two readers of the switches and compares the results with tables.
// FindStartSwitch splits a line into tokens, rebuilds the program path and, for a start switch,
// hands back the plain switch in its place; DecodeRunSwitches turns the plain switches into
// RunFlags, and LoadDelayDue and IsFilterRun answer one question each. The first matches whole
// words in any case, while the others look for case-sensitive text anywhere in the line. The run
// switches are kept in global state, which has to be reset between lines.
struct StartCase {
    const char *Name;
    const char *Line;
    int Relaunch;
    const char *Path;
    const char *Words[3];  // tokens 1 to 3 as passed on
};

// A path with blanks takes up several tokens. The ones after the first come back as a single
// blank, so later words keep their places: two blanks in the path leave "-silent" in token 3. The
// path is joined with one blank between its pieces, which is why a double blank shrinks to one.
// The path has to end in a lower-case ".exe", although the switch itself may be in any case. Four
// tokens are read, so a switch in the fifth word is not seen.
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
        // Filled with junk, so the empty path expected of a refused line must have been written by
        // the function.
        memset(path, 'J', sizeof path);
        char tokens[TokenCount][TokenSize];
        EXPECT_EQ(c.Relaunch, FindStartSwitch(c.Line, path, tokens)) << c.Name;
        EXPECT_STREQ(c.Path, path) << c.Name;
        if (!c.Relaunch)
            continue;
        // Token 0 belongs to the path, which was compared above.
        for (int k = 1; k < TokenCount; ++k)
            EXPECT_STREQ(c.Words[k - 1], tokens[k]) << c.Name << ", token " << k;
    }
}

// A path or a word cut short never re-launches: the cut path could name
// another program, the cut word could hide another switch.
TEST(FindStartSwitch, RefusesWhatDidNotFit)
{
    // 3 characters for the drive, 252 for the name and 4 for the extension make 259, the longest
    // path the table accepts. One more character would be lost in the cut, and what remained would
    // be this same path, naming a different program.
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
        // The one accepted line uses the 259-character path; for the refused ones the path must
        // come back empty.
        EXPECT_EQ(c.Relaunch ? exact : "", path) << c.Name;
    }
}

// DecodeRunSwitches writes to the global RunFlags, so the state is reset on both sides of a test.
class RunSwitches : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(RunSwitches, DecodeByTable)
{
    // The match is by substring: "-silentstart" counts as "-silent" and "a-dx8b" as "-dx8". A
    // driver switch sets the driver whether it stands before or after "-silent" or "-default", and
    // those two alone leave it disabled. "-load" asks for the wait only when no switch asks for
    // applying, so "-load -dx9" gives 0.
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
        // Without this, a driver or flag set by one row could be taken for the result of the next.
        ResetProgramState();
        DecodeRunSwitches(c.Line);
        EXPECT_EQ(c.LoadWait, LoadDelayDue(c.Line)) << "\"" << c.Line << "\"";
        EXPECT_EQ(c.AutoApply, RunFlags.AutoApply) << "\"" << c.Line << "\"";
        // Quiet messages go together with automatic applying in each row, so one column serves for
        // both.
        EXPECT_EQ(c.AutoApply, RunFlags.QuietMessages) << "\"" << c.Line << "\"";
        EXPECT_EQ(c.Driver, RunFlags.RequestedDriver) << "\"" << c.Line << "\"";
    }
    // Reset again, so the 0 expected after a null line is not left over from the last row.
    ResetProgramState();
    DecodeRunSwitches(nullptr);
    EXPECT_EQ(0, LoadDelayDue(nullptr));
    EXPECT_EQ(0, RunFlags.AutoApply);
}

TEST(IsFilterRun, FindsFilterAnywhereCaseSensitively)
{
    // "-filterstart" and "x-filtery" count because they contain "-filter"; "-filte" is one letter
    // short.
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

// Command lines no script should write but some will: as long as Windows
// takes them, with words longer than a path buffer in each of the first
// four places, with quotes left open, with tabs and form feeds for blanks.
#include "e2e/bad_input_support.h"

#include <memory>

namespace {

// The longest command line CreateProcessA passes on: 32767 characters
// with the terminator.
const size_t LongestLine = 32766;

// Words of "x" until the line is exactly LongestLine long.
std::string FillTo(std::string line, size_t length = LongestLine)
{
    while (line.size() + 2 <= length)
        line += " x";
    line.append(length - line.size(), 'x');
    return line;
}

// How a run ended up, for the checks and the table.
enum Outcome {
    SilentRunInPlace,  // this very process ran a silent run
    ReLaunched,        // a new process ran the plain switch
    WindowOpened,      // an interactive run
};

// One command line, how its run must end, and the "CurrentDriver" it leaves.
struct LineCase {
    const char *Title;
    std::string Line;
    Outcome Expected;
    DWORD Driver;
};

}  // namespace

class BadCommandLine : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        installed_ = std::string(InstallDirectory) + "Kestrune.exe";
        quoted_ = "\"" + installed_ + "\"";
        ASSERT_TRUE(CopyFileA(BuiltKestrune().c_str(), installed_.c_str(), FALSE));
    }

    // Runs the installed Kestrune.exe (or program) with exactly this
    // command line; an interactive run gets its window cancelled. The log
    // receives the processes of the run.
    ChildRun RunLine(const std::string &line, bool *sawWindow, const std::string &program = "")
    {
        log_.reset(new ProcessLog);
        KestruneRun run;
        run.Program = program.empty() ? installed_ : program;
        run.CommandLine = line;
        run.Log = log_.get();
        *sawWindow = false;
        run.WhileRunning = [&](DWORD processId) {
            // A silent run never opens the window: it has ended by then.
            HWND sheet = nullptr;
            Eventually([&] {
                DWORD code = STILL_ACTIVE;
                HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
                if (process) {
                    GetExitCodeProcess(process, &code);
                    CloseHandle(process);
                }
                sheet = FindWindowA(nullptr, "Vantrel Kestrune Configuration");
                return sheet != nullptr || code != STILL_ACTIVE;
            });
            if (sheet) {
                *sawWindow = true;
                CancelSheet(sheet);
            }
        };
        return Run(run);
    }

    // The files and the redirection of a run that put driver in place.
    std::string CheckFiles(DWORD driver)
    {
        static const char *const variants[] = {nullptr, "opengl32.dx7", "opengl32.dx8", "opengl32.dx9"};
        EXPECT_EQ(driver ? 1u : 0u, Helper().Report().Redirection);
        if (driver == 0) {
            EXPECT_EQ("", ActiveDll("winxp"));
            return "redirection off";
        }
        EXPECT_EQ(FileContent(variants[driver]), ActiveDll("winxp"));
        return std::string(variants[driver]) + " in place, redirection on";
    }

    // Checks how the run ended; driver is the "CurrentDriver" the run (or
    // the one it started) saves and puts in place. Returns the text for the
    // table.
    std::string Check(const ChildRun &run, Outcome outcome, bool sawWindow, DWORD driver, std::string *files)
    {
        EXPECT_TRUE(EndedNormally(run));
        EXPECT_EQ(0u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty()) << DescribeBoxes(run.Boxes);
        EXPECT_EQ(outcome == WindowOpened, sawWindow);
        auto saved = [&] {
            RegValue value = ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver");
            return value.Exists && AsDword(value) == driver &&
                   AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "FirstTime")) == 0;
        };
        char stored[48];
        snprintf(stored, sizeof stored, "CurrentDriver %lu", driver);
        std::string what;
        switch (outcome) {
        case SilentRunInPlace:
            // Saved by the time this process ended, and nothing else started.
            EXPECT_TRUE(saved()) << "a silent run in this very process";
            EXPECT_TRUE(RanInItsOwnProcess(run, *log_));
            what = "silent run in place: ";
            break;
        case ReLaunched:
            EXPECT_TRUE(ReLaunchedOnce(run, *log_));
            EXPECT_TRUE(saved()) << "the re-launched process saved";
            what = "re-launched with the plain switch, in a second process: ";
            break;
        case WindowOpened:
            EXPECT_TRUE(saved()) << "a first interactive run saves before the window";
            EXPECT_TRUE(RanInItsOwnProcess(run, *log_));
            what = "the window opened (cancelled); first run: ";
            break;
        }
        *files = CheckFiles(driver);
        return what + stored;
    }

    std::string installed_;
    std::string quoted_;
    std::unique_ptr<ProcessLog> log_;  // of the last RunLine
};

// Lines of 32 KiB, as long as CreateProcessA takes them: a switch is found
// anywhere in them, and a re-launch passes on only the first four words.
TEST_F(BadCommandLine, ThirtyTwoKilobyteLines)
{
    const LineCase cases[] = {
        {"\"-dx9\" first, then words to 32 KiB", FillTo(quoted_ + " -dx9"), SilentRunInPlace, 3},
        {"words to 32 KiB, \"-dx7\" at the very end", FillTo(quoted_, LongestLine - 5) + " -dx7", SilentRunInPlace,
         1},
        {"\"-silentstart\" first, then words to 32 KiB", FillTo(quoted_ + " -silentstart"), ReLaunched, 0},
        {"one word of 32 KiB that begins with \"-dx8\"",
         quoted_ + " -dx8" + std::string(LongestLine - quoted_.size() - 5, 'x'), SilentRunInPlace, 2},
        {"one word of 32 KiB, no switch", quoted_ + " " + std::string(LongestLine - quoted_.size() - 1, 'y'),
         WindowOpened, 2},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.Title);
        TearDown();
        SetUp();
        ASSERT_EQ(LongestLine, c.Line.size());
        bool sawWindow;
        ChildRun run = RunLine(c.Line, &sawWindow);
        std::string files;
        std::string stored = Check(run, c.Expected, sawWindow, c.Driver, &files);
        RecordCase("Command lines", c.Title, run, stored, files);
    }
}

// Words of 300 and 600 characters, longer than the 260-character buffers,
// in each of the first four places, with "-silentstart" among the others.
// A word cut short could name another program or pass other switches, so
// nothing is re-launched: the "-silent" inside "-silentstart" runs in this
// process instead. The program path has no blanks here, so that each place
// is one word.
TEST_F(BadCommandLine, WordsLongerThanAPathInEachOfTheFirstFourPlaces)
{
    char full[MAX_PATH];
    GetFullPathNameA(BuiltKestrune().c_str(), sizeof full, full, nullptr);
    const std::string plain = full;
    ASSERT_EQ(std::string::npos, plain.find(' '));
    for (size_t length : {300u, 600u}) {
        for (int place = 0; place < 4; ++place) {
            char title[128];
            snprintf(title, sizeof title, "a word of %u characters in place %d, \"-silentstart\" in place %d",
                     (unsigned)length, place, place == 1 ? 2 : 1);
            SCOPED_TRACE(title);
            TearDown();
            SetUp();
            // In place 0 a program path: one that names an .exe at once.
            std::string longWord = place == 0 ? "C:\\Kestrune.exe\\" : "-";
            longWord.append(length - longWord.size(), 'w');
            std::string words[4] = {plain, "-silentstart", "a", "b"};
            if (place == 1)
                std::swap(words[1], words[2]);
            words[place] = longWord;
            std::string line = words[0] + " " + words[1] + " " + words[2] + " " + words[3];
            bool sawWindow;
            ChildRun run = RunLine(line, &sawWindow, plain);
            std::string files;
            std::string stored = Check(run, SilentRunInPlace, sawWindow, 0, &files);
            RecordCase("Command lines", title, run, stored, files);
        }
    }
}

// A program path with blanks is several words, and the pre-pass reads only
// four: after "C:\Program Files\Vantrel Kestrune\Kestrune.exe" and
// "-silentstart" a word of 600 characters is the fifth, never read, and the
// re-launch goes ahead with the first four.
TEST_F(BadCommandLine, ALongWordAfterAPathWithBlanksIsNeverRead)
{
    bool sawWindow;
    ChildRun run = RunLine(quoted_ + " -silentstart " + std::string(600, 'w'), &sawWindow);
    std::string files;
    std::string stored = Check(run, ReLaunched, sawWindow, 0, &files);
    RecordCase("Command lines",
               "a word of 600 characters after a quoted path with blanks (three words) and \"-silentstart\"", run,
               stored, files);
}

// Quotes left open, tabs and form feeds as separators.
TEST_F(BadCommandLine, OpenQuotesTabsAndFormFeeds)
{
    std::string unquoted = installed_;
    std::string tabbed = unquoted;
    tabbed[tabbed.find(' ')] = '\t';  // "C:\Program<TAB>Files\..."
    tabbed[tabbed.find(' ')] = '\f';  // "...\Vantrel<FF>Kestrune\..."
    const LineCase cases[] = {
        // The pre-pass takes the path up to ".exe" and drops the lone quote.
        {"the path's quote left open, \"-silentstart\"", "\"" + installed_ + " -silentstart", ReLaunched, 0},
        // The run-time takes the whole open-quoted rest as the program name,
        // so the program sees no switch.
        {"the path's quote left open, \"-dx9\"", "\"" + installed_ + " -dx9", WindowOpened, 2},
        {"a quote opened before \"-dx9\"", quoted_ + " \"-dx9", SilentRunInPlace, 3},
        {"a quote alone after the switch", quoted_ + " -dx9 \"", SilentRunInPlace, 3},
        {"a tab before \"-silentstart\"", quoted_ + "\t-silentstart", ReLaunched, 0},
        {"form feeds around \"-silentstart\", the path unquoted", unquoted + "\f-silentstart\f", ReLaunched, 0},
        {"tabs and a form feed around \"-dx9\"", quoted_ + "\t\f-dx9\t", SilentRunInPlace, 3},
        {"a tab and a form feed for the path's blanks, \"-silentstart\"", tabbed + " -silentstart", ReLaunched, 0},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.Title);
        TearDown();
        SetUp();
        bool sawWindow;
        ChildRun run = RunLine(c.Line, &sawWindow);
        std::string files;
        std::string stored = Check(run, c.Expected, sawWindow, c.Driver, &files);
        RecordCase("Command lines", c.Title, run, stored, files);
    }
}

// What the helper-driver client takes from the process and from the helper
// itself: a KAVEL_PATH of kilobytes, a current directory too long for the
// helper's 256 bytes, and a helper that is missing, reports version 0 or
// refuses each of its requests.
#include "e2e/bad_input_support.h"

namespace {

const char *const ConnectFailure = "Unable to connect to OVHELP.SYS or MRKHELP.SYS!";
const char *const CurrentPathFailure = "Unable to set VxD current path!";
const char *const KavelPathFailure = "Unable to set VxD KAVEL path!";

// The logged request with this code, or an entry with Code 0xFFFFFFFF.
StandInEntry Logged(const StandInReport &report, uint32_t code)
{
    for (uint32_t i = 0; i < report.Count && i < StandInMaxEntries; ++i) {
        if (report.Entries[i].Code == code)
            return report.Entries[i];
    }
    StandInEntry none = {};
    none.Code = 0xFFFFFFFF;
    return none;
}

// Makes a directory whose path (without a trailing backslash) is exactly
// length characters long, under C:\kst-cwd; returns it with the backslash.
std::string MakeDirectoryOfLength(size_t length)
{
    std::string path = "C:\\kst-cwd";
    CreateDirectoryA(path.c_str(), nullptr);
    while (path.size() < length) {
        size_t segment = length - path.size() - 1;
        if (segment > 100)
            segment = 100;
        if (length - path.size() - 1 - segment == 1)
            segment -= 1;  // never leave a remainder that only a lone backslash would fill
        path += "\\" + std::string(segment, 'd');
        CreateDirectoryA(path.c_str(), nullptr);
    }
    return path + "\\";
}

}  // namespace

class BadEnvironment : public EndToEndTest {
protected:
    void TearDown() override
    {
        EndToEndTest::TearDown();
        RemoveTree("C:\\kst-cwd\\");
    }

    // A later "-dx9" run on XP with the helper configured as given.
    ChildRun RunDx9(const StandInConfig &config, const KestruneRun &base = KestruneRun())
    {
        StartFromAFirstRun("winxp", "-dx8", config);
        KestruneRun run = base;
        run.Arguments = "-dx9";
        return Run(run);
    }

    // The box of a run that the helper client ended, and its files.
    void ExpectHelperFatal(const ChildRun &run, const char *message)
    {
        ASSERT_TRUE(EndedNormally(run));
        EXPECT_EQ(1u, run.ExitCode);
        ASSERT_EQ(1u, run.Boxes.size()) << DescribeBoxes(run.Boxes);
        EXPECT_EQ("Fatal Error!", run.Boxes[0].Caption);
        EXPECT_EQ(message, run.Boxes[0].Text);
        EXPECT_EQ(2u, AsDword(Setting("CurrentDriver"))) << "the run ended before it saved";
        EXPECT_EQ(0u, Helper().Report().Redirection);
        EXPECT_TRUE(TempFilesIn(ProductDirectory()).empty());
    }
};

// KAVEL_PATH is an ordinary environment variable of the child; its value
// goes to the helper by address, whatever its length.
TEST_F(BadEnvironment, KavelPathOfKilobytes)
{
    struct Case {
        const char *Title;
        size_t Length;
        bool Refused;
    } cases[] = {
        {"KAVEL_PATH of 4 KiB", 4096, false},
        {"KAVEL_PATH of 32 KiB, as long as a variable can be", 32766 - strlen("KAVEL_PATH="), false},
        {"KAVEL_PATH of 4 KiB, refused by the helper", 4096, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Title);
        TearDown();
        SetUp();
        std::string value = "C:\\" + std::string(c.Length - 3, 'k');
        KestruneRun base;
        base.Environment = {{"KAVEL_PATH", value.c_str()}};
        StandInConfig config = HelperStandIn::Defaults();
        config.RefuseKavelPath = c.Refused;
        ChildRun run = RunDx9(config, base);
        StandInEntry sent = Logged(Helper().Report(), 0x2320C0);
        EXPECT_EQ(0x2320C0u, sent.Code) << DescribeCodes(Helper().Codes());
        EXPECT_EQ(1u, sent.InputNonZero) << "the address of the value";
        if (c.Refused) {
            ExpectHelperFatal(run, KavelPathFailure);
            EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll("winxp")) << "the helper is reached before the copy";
            RecordCase("Environment", c.Title, run, "nothing saved (the first run's CurrentDriver 2)",
                       "nothing switched: the helper is reached before the copy");
        } else {
            ASSERT_TRUE(EndedNormally(run));
            EXPECT_EQ(0u, run.ExitCode);
            EXPECT_TRUE(run.Boxes.empty()) << DescribeBoxes(run.Boxes);
            EXPECT_EQ(1u, Helper().Report().Redirection);
            EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
            RecordCase("Environment", c.Title, run, "CurrentDriver 3",
                       "opengl32.dx9 in place, the value's address sent, redirection on");
        }
    }
}

// The helper gets the current directory in 256 bytes: a longer one goes
// as a null address, which this helper accepts.
TEST_F(BadEnvironment, CurrentDirectoryAroundTheHelpersLimit)
{
    struct Case {
        size_t Length;  // without the trailing backslash
        bool Fits;
    } cases[] = {{255, true}, {256, false}, {258, false}};
    for (const Case &c : cases) {
        char title[96];
        snprintf(title, sizeof title, "a current directory of %u characters", (unsigned)c.Length);
        SCOPED_TRACE(title);
        TearDown();
        SetUp();
        KestruneRun base;
        base.Directory = MakeDirectoryOfLength(c.Length);
        ASSERT_TRUE(PathExists(base.Directory)) << base.Directory.size();
        ChildRun run = RunDx9(HelperStandIn::Defaults(), base);
        ASSERT_TRUE(run.Started) << "Windows starts a program in a directory of " << c.Length;
        ASSERT_TRUE(EndedNormally(run));
        EXPECT_EQ(0u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty()) << DescribeBoxes(run.Boxes);
        StandInEntry sent = Logged(Helper().Report(), 0x232094);
        EXPECT_EQ(0x232094u, sent.Code) << DescribeCodes(Helper().Codes());
        EXPECT_EQ(c.Fits ? 1u : 0u, sent.InputNonZero) << (c.Fits ? "its address" : "a null address");
        EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll("winxp"));
        EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
        RecordCase("Environment", title, run, "CurrentDriver 3",
                   std::string("opengl32.dx9 in place, redirection on; the helper got ") +
                       (c.Fits ? "the directory's address" : "a null address"));
    }
}

using BadHelper = BadEnvironment;

// Every way the helper can fail the client: the fatal ones end the run with
// their box even in a silent run; the start and redirection requests are
// not checked, and the run carries on.
TEST_F(BadHelper, MissingVersionZeroAndEachRequestRefused)
{
    struct Case {
        const char *Title;
        void (*Change)(StandInConfig &config);
        bool KavelPath;
        const char *Fatal;  // nullptr: the run completes
        DWORD Redirection;
        DWORD ExitCode;  // of a run that completes: 1 when the redirection is not as asked
    } cases[] = {
        {"no helper at all", [](StandInConfig &c) { c.Links = 0; }, false, ConnectFailure, 0, 1},
        {"only \"\\\\.\\OVHELP.VXD\"", [](StandInConfig &c) { c.Links = STANDIN_LINK_OVHELP_VXD; }, false, nullptr,
         1, 0},
        {"version 0", [](StandInConfig &c) { c.Version = 0; }, false, CurrentPathFailure, 0, 1},
        {"the version query fails", [](StandInConfig &c) { c.FailVersionQuery = 1; }, false, CurrentPathFailure, 0,
         1},
        {"the current directory refused", [](StandInConfig &c) { c.RefuseCurrentDir = 1; }, false,
         CurrentPathFailure, 0, 1},
        {"KAVEL_PATH refused", [](StandInConfig &c) { c.RefuseKavelPath = 1; }, true, KavelPathFailure, 0, 1},
        {"KAVEL_PATH refused, but not set", [](StandInConfig &c) { c.RefuseKavelPath = 1; }, false, nullptr, 1, 0},
        {"the start request refused", [](StandInConfig &c) { c.RefuseStart = 1; }, false, nullptr, 1, 0},
        {"the redirection request refused", [](StandInConfig &c) { c.RefuseRedirection = 1; }, false, nullptr, 0,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Title);
        TearDown();
        SetUp();
        StandInConfig config = HelperStandIn::Defaults();
        c.Change(config);
        KestruneRun base;
        base.Environment = {{"KAVEL_PATH", c.KavelPath ? "C:\\kavel" : nullptr}};
        ChildRun run = RunDx9(config, base);
        if (c.Fatal) {
            ExpectHelperFatal(run, c.Fatal);
            EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll("winxp")) << "the helper is reached before the copy";
            RecordCase("Helper driver", std::string(c.Title) + ", -dx9", run,
                       "nothing saved (the first run's CurrentDriver 2)",
                       "nothing switched: the helper is reached before the copy");
        } else {
            ASSERT_TRUE(EndedNormally(run));
            EXPECT_EQ(c.ExitCode, run.ExitCode);
            EXPECT_TRUE(run.Boxes.empty()) << DescribeBoxes(run.Boxes);
            EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
            EXPECT_EQ(c.Redirection, Helper().Report().Redirection) << DescribeCodes(Helper().Codes());
            EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll("winxp"));
            RecordCase("Helper driver", std::string(c.Title) + ", -dx9", run, "CurrentDriver 3",
                       std::string("opengl32.dx9 in place, redirection ") + (c.Redirection ? "on" : "still off"));
        }
    }
}

// Without a helper, every run that reaches it on XP ends with the same box;
// Windows 98 never asks for one.
TEST_F(BadHelper, MissingForEachRunMode)
{
    struct Case {
        const char *Title;
        const char *Version;
        const char *Arguments;
        DWORD ExitCode;
    } cases[] = {
        {"-filter", "winxp", "-filter", 1},
        {"-default", "winxp", "-default", 1},
        {"interactive, a later run: ends before the window", "winxp", "", 1},
        {"-dx9 on Windows 98", "win98", "-dx9", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Title);
        TearDown();
        SetUp();
        StandInConfig config = HelperStandIn::Defaults();
        config.Links = 0;
        StartFromAFirstRun(c.Version, "-dx8", config);
        ChildRun run = Run(c.Version, c.Arguments);
        ASSERT_TRUE(EndedNormally(run));
        EXPECT_EQ(c.ExitCode, run.ExitCode);
        std::string stored = "nothing saved";
        if (c.ExitCode == 1) {
            ASSERT_EQ(1u, run.Boxes.size()) << DescribeBoxes(run.Boxes);
            EXPECT_EQ("Fatal Error!", run.Boxes[0].Caption);
            EXPECT_EQ(ConnectFailure, run.Boxes[0].Text);
            EXPECT_EQ(2u, AsDword(Setting("CurrentDriver")));
        } else {
            EXPECT_TRUE(run.Boxes.empty()) << DescribeBoxes(run.Boxes);
            EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
            EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll(c.Version));
            stored = "CurrentDriver 3";
        }
        RecordCase("Helper driver", std::string("no helper at all, ") + c.Title, run, stored,
                   c.ExitCode ? "opengl32.dll left as the first run put it" : "opengl32.dx9 over the system DLL");
    }
}

// Runs of Kestrune.exe killed at a chosen platform call, as a power cut or
// a task manager ends a process. The copy of the program in tests/kill_hook
// imports KERNEL32 and ADVAPI32 through DLLs that count its calls of files,
// the registry, the turn's mutex and the helper device, log them, and end
// the process with TerminateProcess at the call a test names, before the
// call is made: what the kill leaves is the platform's, open files, a
// half-written copy and an abandoned mutex included.
//
// Each run is made once without a kill, which logs its calls; then, from
// the same machine each time, it is killed at the calls where a kill leaves
// the most: in the middle of the copy of the new DLL, as the new DLL is
// moved in (on Windows 9x between the two renames of the replace), between
// two values of the machine's key in the first save, and at the end of the
// last turn. After each kill the DLL in place is a whole file (the old one
// or the new; on Windows 9x the old one may be left moved aside, for the
// next run to put back), and no box was shown while the run held its turn.
// The test holds a handle on the turn's mutex throughout, as a waiting run
// would, so that a run killed in its turn leaves the mutex abandoned: the
// next run, of the program itself without a kill, takes it over at once and
// gives it back, and leaves the machine in agreement: the saved
// "CurrentDriver" names the DLL in place, with the redirection to match on
// XP, the user's copy the same, and nothing of the program's is left beside
// the DLL.
#include "e2e/bad_input_support.h"

#include <prsht.h>

#include <algorithm>
#include <sstream>

#include "activation/switch_turn.h"
#include "common/driver_types.h"
#include "fixtures/kill_hook/kill_hook.h"
#include "resources/resource.h"
#include "ui/page_table.h"

namespace {

// Variants large enough to be copied in several pieces, so that a kill can
// fall in the middle of a copy; each piece differs from the next.
const size_t VariantSize = 512 << 10;
const char *const VariantNames[] = {"opengl32.ms", "opengl32.dx7", "opengl32.dx8", "opengl32.dx9"};  // by CurrentDriver
const char *const Switches[] = {"-default", "-dx7", "-dx8", "-dx9"};

struct Scenario {
    const char *Name;
    const char *Before;     // the run that prepares the machine; null: a machine without settings
    const char *Arguments;  // a silent run's switch; null: an interactive start, which OK ends
    bool ChooseDx9OnMain;   // for an interactive start: DirectX 9 chosen on Main before OK
    DWORD Requested;        // what the run puts in place and saves
};

const Scenario Scenarios[] = {
    {"LaterDx9", "-dx8", "-dx9", false, DRIVER_DX9},
    {"LaterDefault", "-dx9", "-default", false, DRIVER_DISABLED},
    {"FirstDx9", nullptr, "-dx9", false, DRIVER_DX9},
    {"OkOnMainChoosingDx9", "-dx8", nullptr, true, DRIVER_DX9},
    {"FirstStartOk", nullptr, nullptr, false, DRIVER_DX8},
};

void PrintTo(const Scenario &scenario, std::ostream *out)
{
    *out << scenario.Name;
}

const int DirectX9Entry = 2;  // of the Main page's driver list

// Two calls alike but for the number in a name the run makes up beside the
// DLL ("~kst" and four hex digits), which starts from the clock.
bool SameRoad(std::string one, std::string other)
{
    for (std::string *call : {&one, &other}) {
        for (size_t at = call->find("~kst"); at != std::string::npos; at = call->find("~kst", at + 4))
            call->replace(at + 4, std::min<size_t>(4, call->size() - at - 4), "####");
    }
    return one == other;
}

bool Begins(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool Ends(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct KillPoint {
    const char *Where;
    int Call;  // from 1, in the order of the log
};

// Where a kill leaves the most, found in the calls of a run without a kill;
// a point that the run does not reach is left out.
std::vector<KillPoint> KillPoints(const std::vector<std::string> &calls)
{
    std::vector<KillPoint> points;
    std::vector<int> copy, save;
    int moveIn = 0, lastRelease = 0;
    const std::string machineValue = std::string("RegSetValueExA HKLM\\") + SettingsKey + " ";
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string &call = calls[i];
        int number = (int)i + 1;
        if (Begins(call, "WriteFile ") && call.find("\\~kst") != std::string::npos)
            copy.push_back(number);
        // The first save of the machine's key: its values one after another.
        if (Begins(call, machineValue) && (save.empty() || save.back() == number - 1))
            save.push_back(number);
        // The new DLL moved in: on Windows 9x the second rename, after the
        // old one was moved aside.
        if (!moveIn && (Begins(call, "MoveFileA ") || Begins(call, "MoveFileExA ")) &&
            call.find("\\~kst") != std::string::npos && Ends(call, "\\opengl32.dll"))
            moveIn = number;
        if (Begins(call, "ReleaseMutex "))
            lastRelease = number;
    }
    if (!copy.empty())
        points.push_back({"in the middle of the copy of the new DLL", copy[copy.size() / 2]});
    if (moveIn)
        points.push_back({"as the new DLL is moved in", moveIn});
    if (save.size() > 1)
        points.push_back({"between two values of the machine's key", save[save.size() / 2]});
    if (lastRelease)
        points.push_back({"at the end of the turn, still held", lastRelease});
    return points;
}

// The turn's mutex as each family names it.
const char *TurnName(const std::string &version)
{
    return version == "win98" ? "VantrelKestruneSwitchTurn" : "Global\\VantrelKestruneSwitchTurn";
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 10000, &result);
    return (LRESULT)result;
}

// The configuration window of a process, once it shows; null when the
// process ends first (killed before it) or after 20 s without one.
HWND SheetOf(DWORD processId)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    HWND sheet = nullptr;
    DWORD start = GetTickCount();
    while (!sheet && WaitForSingleObject(process, 20) == WAIT_TIMEOUT && GetTickCount() - start < 20000)
        sheet = WaitForWindow(processId, "Vantrel Kestrune Configuration", 0);
    CloseHandle(process);
    return sheet;
}

}  // namespace

class KilledRun : public EndToEndTest,
                  public ::testing::WithParamInterface<std::tuple<Scenario, const char *>> {
protected:
    ~KilledRun() override
    {
        if (turn_)
            CloseHandle(turn_);
    }

    void SetUp() override
    {
        EndToEndTest::SetUp();
        for (DWORD driver = 0; driver < 4; ++driver)
            ASSERT_TRUE(WriteBytes(std::string(InstallDirectory) + VariantNames[driver], VariantBytes(driver)));
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        log_ = std::string(temp) + "kst_calls.log";
    }

    void TearDown() override
    {
        WhileAScreenBoxIsUp(nullptr);
        // What a killed run left beside the Windows 9x DLL, which the
        // end-to-end fixture does not clean.
        for (const std::string &name : TempFilesIn(SystemDirectory()))
            DeleteFileA((SystemDirectory() + name).c_str());
        DeleteFileA(log_.c_str());
        EndToEndTest::TearDown();
    }

    static std::string VariantBytes(DWORD driver)
    {
        const char *name = VariantNames[driver];
        std::string bytes;
        for (int piece = 0; bytes.size() < VariantSize; ++piece)
            bytes += FileContent(name) + " " + std::to_string(piece) + "\n";
        bytes.resize(VariantSize + name[strlen(name) - 1]);  // a size of its own too
        return bytes;
    }

    const Scenario &Case() const { return std::get<0>(GetParam()); }
    std::string Version() const { return std::get<1>(GetParam()); }
    bool Nt() const { return Version() != "win98"; }
    std::string DestinationDir() const { return Nt() ? ProductDirectory() : SystemDirectory(); }

    // The machine as the scenario starts from it, the same each time.
    void StartTheScenario()
    {
        TearDown();
        SetUp();
        if (Case().Before == nullptr)
            return;
        StartFromAFirstRun(Version(), Case().Before);
        if (Nt() && std::string(Case().Before) != "-default")
            ASSERT_TRUE(Helper().SwitchRedirectionOn()) << "the redirection on, as " << Case().Before << " left it";
    }

    // A run of the scenario by the hooked copy, its calls logged, killed at
    // call killAt (0: not killed).
    ChildRun RunTheScenario(int killAt)
    {
        static const std::string hooked = TestProgramDir() + "kill_hook\\Kestrune.exe";
        std::string kill = std::to_string(killAt);
        KestruneRun run;
        run.Version = Version();
        run.Program = hooked;
        run.Environment = {{KILL_HOOK_LOG_VARIABLE, log_.c_str()},
                           {KILL_HOOK_AT_VARIABLE, killAt ? kill.c_str() : nullptr}};
        if (Case().Arguments)
            run.Arguments = Case().Arguments;
        else
            run.WhileRunning = [this](DWORD processId) { OkTheWindow(processId); };
        return WatchedRun(run);
    }

    // The window's OK, after DirectX 9 chosen on Main when the scenario
    // asks for it.
    void OkTheWindow(DWORD processId)
    {
        HWND sheet = SheetOf(processId);
        if (!sheet)
            return;
        if (Case().ChooseDx9OnMain) {
            Send(sheet, PSM_SETCURSEL, SettingsPageIndex, 0);
            HWND page = (HWND)Send(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
            HWND drivers = GetDlgItem(page, IDC_DRIVER_LIST);
            Send(drivers, CB_SETCURSEL, DirectX9Entry, 0);
            Send(page, WM_COMMAND, MAKEWPARAM(IDC_DRIVER_LIST, CBN_SELCHANGE), (LPARAM)drivers);
        }
        PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    }

    // A run whose boxes are each noted, while still up, if the run then
    // held its turn: the test could not have the mutex at once.
    ChildRun WatchedRun(const KestruneRun &run)
    {
        boxesInTurn_.clear();
        WhileAScreenBoxIsUp([this](const ScreenBox &box) {
            DWORD result = WaitForSingleObject(turn_, 0);
            if (result == WAIT_TIMEOUT)
                boxesInTurn_.push_back(box.Text);
            else if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
                ReleaseMutex(turn_);
        });
        ChildRun result = Run(run);
        WhileAScreenBoxIsUp(nullptr);
        return result;
    }

    // The calls the last run logged, without their numbers.
    std::vector<std::string> LoggedCalls()
    {
        std::vector<std::string> calls;
        std::istringstream lines(ReadBytes(log_));
        for (std::string line; std::getline(lines, line);) {
            size_t space = line.find(' ');
            EXPECT_EQ(std::to_string(calls.size() + 1), line.substr(0, space)) << "the log's numbering";
            calls.push_back(space == std::string::npos ? "" : line.substr(space + 1));
        }
        return calls;
    }

    void ExpectNoBoxInTheTurn(const std::string &when)
    {
        for (const std::string &text : boxesInTurn_)
            ADD_FAILURE() << when << ": \"" << text << "\" shown while the run held its turn";
    }

    // After a kill: the DLL in place is the old one or the new one, whole;
    // none at all only where the Windows 9x replace was killed between its
    // renames with the old one moved aside, which must be whole too.
    void ExpectWholeDll(const std::string &oldDll, const std::string &when)
    {
        std::string destination = DestinationDir();
        if (GetFileAttributesA((destination + "opengl32.dll").c_str()) == INVALID_FILE_ATTRIBUTES) {
            bool asideKept = false;
            for (const std::string &name : TempFilesIn(destination))
                asideKept = asideKept || ReadBytes(destination + name) == oldDll;
            EXPECT_TRUE(oldDll.empty() || (!Nt() && asideKept))
                << when << ": the DLL is gone, and no moved-aside copy of it is left";
            return;
        }
        std::string dll = ActiveDll(Version());
        std::string requested = Nt() && Case().Requested == DRIVER_DISABLED ? oldDll : VariantBytes(Case().Requested);
        EXPECT_TRUE(dll == oldDll || dll == requested)
            << when << ": opengl32.dll of " << dll.size() << " bytes is no whole variant";
    }

    // The DLL in place and the redirection are the choice a run reads (the
    // user's copy when there is one), and nothing of the program's is left
    // beside the DLL; after a run that saved, the machine's key names that
    // choice too.
    void ExpectAgreement(bool saved, const std::string &when)
    {
        std::vector<std::string> left = TempFilesIn(DestinationDir());
        EXPECT_TRUE(left.empty()) << when << ": " << left.size() << " files beside the DLL, the first " << left[0];
        if (Nt()) {
            std::vector<std::string> files = ListDir(ProductDirectory());
            EXPECT_TRUE(files.empty() || files == std::vector<std::string>{"opengl32.dll"})
                << when << ": " << files.size() << " files in the product directory";
        }
        DWORD redirection = Nt() ? Helper().Report().Redirection : 0;
        HKEY root = KeyExists(HKEY_CURRENT_USER, SettingsKey) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        if (!ReadValue(root, SettingsKey, "FirstTime").Exists) {
            // Not configured yet: nothing of the product's is in effect.
            EXPECT_EQ(0u, redirection) << when << ": the redirection on, with nothing configured";
            return;
        }
        RegValue choice = ReadValue(root, SettingsKey, "CurrentDriver");
        DWORD driver = choice.Exists && choice.Data.size() == 4 ? AsDword(choice) : (DWORD)DRIVER_DX8;
        ASSERT_LE(driver, 3u) << when;
        if (saved) {
            RegValue machine = ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver");
            ASSERT_TRUE(machine.Exists && machine.Data.size() == 4) << when << ": no choice in the machine's key";
            EXPECT_EQ(driver, AsDword(machine)) << when << ": the user's copy names another choice";
        }
        if (Nt())
            EXPECT_EQ(driver != DRIVER_DISABLED ? 1u : 0u, redirection) << when << ": the redirection for " << driver;
        if (!Nt() || driver != DRIVER_DISABLED)
            EXPECT_EQ(VariantBytes(driver), ActiveDll(Version()))
                << when << ": the DLL in place is not " << VariantNames[driver];
    }

    // The next run after a kill, by the program itself: the scenario's own
    // switch, another one, or an interactive start that is cancelled, which
    // saves nothing. It takes the turn the killed run abandoned, at once.
    void NextRunPutsThingsRight(int kind, const std::string &when)
    {
        KestruneRun next;
        next.Version = Version();
        next.TimeoutMs = SwitchTurnBoundMs / 2;  // a run that waited the bound out is killed first
        bool sawSheet = true;
        if (kind == 2)
            next.WhileRunning = CancelTheWindow(&sawSheet);
        else
            next.Arguments = kind == 1 ? "-dx8" : Switches[Case().Requested];
        std::string what = when + ", the next run " + (kind == 2 ? "(a start, cancelled)" : next.Arguments);
        ChildRun result = WatchedRun(next);
        ASSERT_FALSE(result.TimedOut) << what << ": it waited for the killed run's turn";
        EXPECT_TRUE(sawSheet) << what << ": no window";
        EXPECT_EQ(0u, result.ExitCode) << what;
        ExpectNoBoxInTheTurn(what);
        ExpectAgreement(kind != 2, what);
        // Taken over and given back: free, and no longer abandoned.
        DWORD turn = WaitForSingleObject(turn_, 0);
        EXPECT_EQ((DWORD)WAIT_OBJECT_0, turn) << what << ": the turn afterwards";
        if (turn == WAIT_OBJECT_0 || turn == WAIT_ABANDONED)
            ReleaseMutex(turn_);
    }

    void KillAtEachPoint()
    {
        turn_ = CreateMutexA(nullptr, FALSE, TurnName(Version()));
        ASSERT_NE(nullptr, turn_);
        StartTheScenario();
        ChildRun clean = RunTheScenario(0);
        std::vector<std::string> calls = LoggedCalls();
        ASSERT_EQ(0u, clean.ExitCode) << "the run without a kill";
        EXPECT_TRUE(clean.Boxes.empty()) << "the run without a kill: " << DescribeBoxes(clean.Boxes);
        ASSERT_GT(calls.size(), 20u) << "the calls were not logged";
        EXPECT_EQ(Case().Requested, AsDword(Setting("CurrentDriver")));
        ExpectAgreement(true, "the run without a kill");

        std::vector<KillPoint> points = KillPoints(calls);
        ASSERT_FALSE(points.empty()) << "no call to kill the run at";
        for (size_t i = 0; i < points.size() && !HasFatalFailure(); ++i) {
            const KillPoint &point = points[i];
            std::string when = std::string("killed ") + point.Where + " (call " + std::to_string(point.Call) +
                               " of " + std::to_string(calls.size()) + ", " + calls[point.Call - 1] + ")";
            StartTheScenario();
            std::string oldDll = ActiveDll(Version());
            ChildRun killed = RunTheScenario(point.Call);
            std::vector<std::string> made = LoggedCalls();
            ASSERT_EQ((DWORD)KillHookExitCode, killed.ExitCode) << when << ": the run was not killed";
            ASSERT_EQ((size_t)point.Call, made.size()) << when << ": the log ends elsewhere";
            ASSERT_TRUE(SameRoad(calls[point.Call - 1], made.back())) << when << ": killed at " << made.back();
            ExpectNoBoxInTheTurn(when);
            ExpectWholeDll(oldDll, when);
            NextRunPutsThingsRight((int)i % 3, when);
        }
        RecordProperty("Kills", (int)points.size());
    }

    std::string log_;
    HANDLE turn_ = nullptr;
    std::vector<std::string> boxesInTurn_;
};

TEST_P(KilledRun, LeavesAWholeDllAndTheNextRunInAgreement)
{
    KillAtEachPoint();
}

INSTANTIATE_TEST_SUITE_P(Scenarios, KilledRun,
                         ::testing::Combine(::testing::ValuesIn(Scenarios), ::testing::Values("win98", "winxp")),
                         [](const ::testing::TestParamInfo<std::tuple<Scenario, const char *>> &info) {
                             return std::string(std::get<0>(info.param).Name) + "On" +
                                    (std::string(std::get<1>(info.param)) == "win98" ? "Win98" : "WinXP");
                         });

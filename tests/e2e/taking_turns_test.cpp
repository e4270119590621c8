// Runs of Kestrune.exe at the same time, as an administrator's scripts
// start them on many machines: they take turns to switch the DLL and save,
// so that every run ends with 0, the DLL in place is one whole variant, the
// one that the saved "CurrentDriver" names, and nothing is left beside it.
// A run killed in its turn does not make the next one wait.
#include "e2e/bad_input_support.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "activation/switch_turn.h"
#include "resources/resource.h"

namespace {

// The turn's mutex as each family names it.
const char *TurnName(const std::string &version)
{
    return version == "win98" ? "VantrelKestruneSwitchTurn" : "Global\\VantrelKestruneSwitchTurn";
}

const char *const VariantNames[] = {"opengl32.ms", "opengl32.dx7", "opengl32.dx8", "opengl32.dx9"};  // by CurrentDriver

// A digest of a file's bytes and its size: two files with the same are
// taken for the same bytes. 0, 0 when it cannot be read.
struct Digest {
    unsigned long long Hash = 0;
    unsigned long long Size = 0;
    bool operator==(const Digest &other) const { return Hash == other.Hash && Size == other.Size; }
};

Digest DigestOf(const std::string &path)
{
    Digest digest;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return digest;
    std::vector<unsigned char> buffer(1 << 20);
    unsigned long long hash = 14695981039346656037ull;  // FNV-1a
    DWORD got = 0;
    while (ReadFile(file, buffer.data(), (DWORD)buffer.size(), &got, nullptr) && got > 0) {
        for (DWORD i = 0; i < got; ++i)
            hash = (hash ^ buffer[i]) * 1099511628211ull;
        digest.Size += got;
    }
    CloseHandle(file);
    digest.Hash = hash;
    return digest;
}

// A file of size bytes: a line naming it, then bytes that differ from
// file to file. Only the first 64 KiB of each MiB are written; the rest is
// a hole, which reads as zeros and takes no disk, so that the four
// variants of a test take 4 MB instead of 240. Each MiB still begins with
// bytes of its own and of its file, so a copy that loses, repeats or
// mixes pieces does not match.
bool WriteLargeFile(const std::string &path, size_t size, char seed)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const size_t Piece = 1 << 20, Written = 64 << 10;
    std::string data(Written, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (char)(seed + i * 31 + i / 997);
    std::string head = "Kestrune test variant " + path + "\n";
    data.replace(0, head.size(), head);
    bool written = true;
    for (size_t offset = 0; written && offset < size; offset += Piece) {
        DWORD chunk = (DWORD)(size - offset < Written ? size - offset : Written), put = 0;
        written = SetFilePointer(file, (LONG)offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                  WriteFile(file, data.data(), chunk, &put, nullptr) && put == chunk;
        data[head.size()] ^= 1;  // no two pieces alike
    }
    written = written && SetFilePointer(file, (LONG)size, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
              SetEndOfFile(file);
    DWORD error = GetLastError();
    if (!written && (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL))
        SayDiskIsFull(path);
    CloseHandle(file);
    return written;
}

// The number of handles open on the mutex that handle is one of, the
// caller's included; 0 when it cannot be told.
ULONG HandlesOpenOn(HANDLE handle)
{
    struct BasicInformation {
        ULONG Attributes;
        ACCESS_MASK GrantedAccess;
        ULONG HandleCount, PointerCount;
        ULONG Reserved[10];
    } information = {};
    typedef LONG(WINAPI * QueryFunction)(HANDLE, int, void *, ULONG, ULONG *);
    QueryFunction query =
        reinterpret_cast<QueryFunction>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject"));
    ULONG length = 0;
    return query && query(handle, 0, &information, sizeof information, &length) == 0 ? information.HandleCount : 0;
}

// Ends a run's process as a machine's power cut or a user's task manager
// does.
void Kill(DWORD processId, DWORD exitCode)
{
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    TerminateProcess(process, exitCode);
    CloseHandle(process);
}

// What one run leaves for the next: the settings key's values and the DLL
// in place.
struct MachineState {
    std::map<std::string, RegValue> Values;
    std::string Dll;
};

std::map<std::string, RegValue> SettingsValues()
{
    std::map<std::string, RegValue> values;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        values[name] = ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, name);
    }
    RegCloseKey(key);
    return values;
}

// The names of the values that differ between two states.
std::string Differences(const std::map<std::string, RegValue> &expected, const std::map<std::string, RegValue> &got)
{
    std::map<std::string, bool> names;
    for (const auto &value : expected)
        names[value.first] = true;
    for (const auto &value : got)
        names[value.first] = true;
    std::string text;
    for (const auto &name : names) {
        auto want = expected.find(name.first), have = got.find(name.first);
        bool same = want != expected.end() && have != got.end() && want->second.Type == have->second.Type &&
                    want->second.Data == have->second.Data;
        if (!same)
            text += " " + name.first + (want == expected.end() ? " (not expected)" : "") +
                    (have == got.end() ? " (missing)" : "");
    }
    return text;
}

}  // namespace

class TakingTurns : public EndToEndTest {
protected:
    std::string DestinationDir(const std::string &version)
    {
        return version == "win98" ? SystemDirectory() : ProductDirectory();
    }

    // The DLL in place is one whole variant, the one the saved
    // "CurrentDriver" names (2000/XP: with the redirection on; disabled,
    // the redirection is off and the last variant stays), and nothing of
    // the program's is left beside it.
    void ExpectOneWholeVariantNamed(const std::string &version, const Digest (&variants)[4])
    {
        DWORD driver = AsDword(Setting("CurrentDriver"));
        ASSERT_LE(driver, 3u);
        Digest dll = DigestOf(DestinationDir(version) + "opengl32.dll");
        bool nt = version != "win98";
        if (nt && driver == 0) {
            EXPECT_EQ(0u, Helper().Report().Redirection);
            EXPECT_TRUE(dll == variants[1] || dll == variants[2] || dll == variants[3])
                << "opengl32.dll of " << dll.Size << " bytes is no whole variant";
        } else {
            EXPECT_TRUE(dll == variants[driver])
                << "opengl32.dll of " << dll.Size << " bytes is not " << VariantNames[driver] << ", CurrentDriver "
                << driver;
            if (nt)
                EXPECT_EQ(1u, Helper().Report().Redirection);
        }
        std::vector<std::string> left = TempFilesIn(DestinationDir(version));
        EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << left[0];
        if (nt)
            EXPECT_EQ(std::vector<std::string>{"opengl32.dll"}, ListDir(ProductDirectory()));
    }

    MachineState Snapshot(const std::string &version)
    {
        return {SettingsValues(), ActiveDll(version)};
    }
    // Puts a state back as it was taken, as another run would have left it.
    void Restore(const MachineState &state, const std::string &version)
    {
        for (const auto &value : SettingsValues())
            DeleteValue(HKEY_LOCAL_MACHINE, SettingsKey, value.first.c_str());
        for (const auto &value : state.Values)
            WriteValue(HKEY_LOCAL_MACHINE, SettingsKey, value.first.c_str(), value.second.Type,
                       value.second.Data.data(), (DWORD)value.second.Data.size());
        std::string dll = DestinationDir(version) + "opengl32.dll";
        if (state.Dll.empty())
            DeleteFileA(dll.c_str());
        else
            WriteBytes(dll, state.Dll);
    }

    // The turn held as another run holds it, until the run started with
    // it waits for it: then changes is called, the turn given back and
    // the run's window, once open, given to then (a silent run has none).
    // False when the run did not wait.
    bool HoldTheTurnAround(KestruneRun *run, const std::function<void()> &changes,
                           const std::function<void(HWND sheet)> &then)
    {
        HANDLE turn = CreateMutexA(nullptr, TRUE, TurnName(run->Version));
        if (turn == nullptr)
            return false;
        bool waited = false;
        run->WhileRunning = [&](DWORD processId) {
            // A second handle on the mutex: the run has loaded its settings,
            // listed its devices and waits for its turn.
            waited = Eventually([&] { return HandlesOpenOn(turn) >= 2; });
            changes();
            ReleaseMutex(turn);
            HWND sheet = then ? WaitForSheet(processId) : nullptr;
            if (sheet)
                then(sheet);
        };
        result_ = Run(*run);
        CloseHandle(turn);
        return waited;
    }
    ChildRun result_;
};

// A page of the open window and what its driver and display lists show:
// the driver list's position, and the display list's text (the selected
// entry's, which is what a combo box's own text is).
struct MainPageSeen {
    int Driver = -1;
    std::string Display;
};
static MainPageSeen LookAtTheMainPage(HWND sheet)
{
    SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    HWND page = (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
    MainPageSeen seen;
    seen.Driver = (int)SendDlgItemMessageA(page, IDC_DRIVER_LIST, CB_GETCURSEL, 0, 0);
    char text[256] = "";
    SendDlgItemMessageA(page, IDC_DISPLAY_LIST, WM_GETTEXT, sizeof text, (LPARAM)text);
    seen.Display = text;
    return seen;
}

// Eight silent runs started at once, the variants and disabling mixed, in
// several rounds (the first on a machine without settings, the others
// over the state the round before left), on each family: a test of its
// own for each, since their 24 runs take eight processors at a time.
class EightSilentRunsAtOnce : public TakingTurns, public ::testing::WithParamInterface<const char *> {};

TEST_P(EightSilentRunsAtOnce, EachEndWithZero)
{
    const size_t VariantSize = 60 << 20;
    Digest variants[4];
    for (int i = 0; i < 4; ++i) {
        std::string path = std::string(InstallDirectory) + VariantNames[i];
        ASSERT_TRUE(WriteLargeFile(path, VariantSize + i, (char)('a' + i))) << path;
        variants[i] = DigestOf(path);
    }
    const std::vector<std::string> switches = {"-dx7", "-dx8", "-dx9", "-default",
                                               "-dx9", "-dx7", "-default", "-dx8"};
    const int Rounds = 3;
    const char *version = GetParam();
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(std::string(version) + ", round " + std::to_string(round + 1));
        Helper().Configure(HelperStandIn::Defaults());
        std::vector<std::string> these = switches;
        std::rotate(these.begin(), these.begin() + round * 3 % these.size(), these.end());
        std::vector<ChildRun> runs = RunAtOnce(version, these);
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_TRUE(runs[i].Started && !runs[i].TimedOut) << these[i];
            EXPECT_EQ(0u, runs[i].ExitCode) << these[i];
            EXPECT_TRUE(runs[i].Boxes.empty()) << these[i] << ": " << DescribeBoxes(runs[i].Boxes);
        }
        ExpectOneWholeVariantNamed(version, variants);
    }
}

INSTANTIATE_TEST_SUITE_P(TakingTurns, EightSilentRunsAtOnce, ::testing::Values("win98", "winxp"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// The run that holds the turn is killed while it copies a large variant.
// The next run takes the abandoned turn over at once: a run that waited
// the bound out instead would be killed itself, since that is its time-out
// here. It removes what the killed run left, and puts its own variant in
// place.
TEST_F(TakingTurns, ARunKilledInItsTurnDoesNotHoldUpTheNext)
{
    for (const char *version : {"win98", "winxp"}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        SaveAFirstRun(version, "-dx8");
        // 400 MB: time enough to see the copy begin and kill it.
        std::string large = std::string(InstallDirectory) + "opengl32.dx9";
        HANDLE file = CreateFileA(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        bool sized =
            SetFilePointer(file, 400 << 20, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && SetEndOfFile(file);
        CloseHandle(file);
        ASSERT_TRUE(sized);

        std::string destination = DestinationDir(version);
        const DWORD Killed = 99;
        bool copying = false;
        // Kept open here: with no handle left the killed run's mutex would
        // go with it, and the next run would make a new one rather than
        // meet the abandoned one, as a run already waiting does.
        HANDLE turn = nullptr;
        KestruneRun holder;
        holder.Version = version;
        holder.Arguments = "-dx9";
        holder.WhileRunning = [&](DWORD processId) {
            copying = Eventually([&] {
                for (const std::string &name : TempFilesIn(destination)) {
                    WIN32_FILE_ATTRIBUTE_DATA data;
                    if (GetFileAttributesExA((destination + name).c_str(), GetFileExInfoStandard, &data) &&
                        data.nFileSizeLow > 0)
                        return true;
                }
                return false;
            });
            turn = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, TurnName(version));
            Kill(processId, Killed);
        };
        ChildRun killed = Run(holder);
        ASSERT_TRUE(copying) << "the copy was not seen";
        ASSERT_NE(nullptr, turn) << "no turn's mutex while the run copied";
        ASSERT_EQ(Killed, killed.ExitCode) << "the run ended before it was killed";
        ASSERT_FALSE(TempFilesIn(destination).empty()) << "the killed run left nothing";

        KestruneRun next;
        next.Version = version;
        next.Arguments = "-dx8";
        next.TimeoutMs = SwitchTurnBoundMs;
        ChildRun result = Run(next);
        EXPECT_FALSE(result.TimedOut) << "the next run waited for the killed run's turn";
        EXPECT_EQ(0u, result.ExitCode);
        EXPECT_EQ(2u, AsDword(Setting("CurrentDriver")));
        EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll(version));
        std::vector<std::string> left = TempFilesIn(destination);
        EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << left[0];
        // Taken over and given back: free, no longer abandoned.
        EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(turn, 0));
        ReleaseMutex(turn);
        CloseHandle(turn);
        DeleteFileA(large.c_str());
    }
}

// An interactive run that waited for its turn while a silent run switched
// to DirectX 9 and saved it leaves that switch in place: it would
// otherwise put back the DirectX 8 it had loaded, and the registry would
// name another variant than the DLL. The test itself holds the turn, and
// is the silent run.
TEST_F(TakingTurns, AnInteractiveRunKeepsASwitchSavedWhileItWaited)
{
    SaveAFirstRun("winxp", "-dx8");
    HANDLE turn = CreateMutexA(nullptr, TRUE, TurnName("winxp"));
    ASSERT_NE(nullptr, turn);
    bool waited = false, sawSheet = false;
    KestruneRun run;
    run.WhileRunning = [&](DWORD processId) {
        // A second handle on the mutex: the run has loaded its settings and
        // waits for its turn.
        waited = Eventually([&] { return HandlesOpenOn(turn) >= 2; });
        StoreSetting("CurrentDriver", 3);
        WriteBytes(ProductDirectory() + "opengl32.dll", FileContent("opengl32.dx9"));
        ReleaseMutex(turn);
        HWND sheet = WaitForSheet(processId);
        sawSheet = sheet != nullptr;
        if (sheet)
            CancelSheet(sheet);
    };
    ChildRun result = Run(run);
    CloseHandle(turn);
    ASSERT_TRUE(waited) << "the run did not wait for its turn";
    EXPECT_TRUE(sawSheet);
    EXPECT_EQ(0u, result.ExitCode);
    EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
    EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll("winxp"));
}

// An interactive run that waited for its turn while another run switched
// to DirectX 9 and saved it works with what that run saved from then on:
// it lists the DirectX 9 devices, its window shows DirectX 9, and OK, on
// the About page it opens on or after the Main page, saves the very values
// the other run saved, with its DLL still in place. A first start that
// waited so is no first start any more. The other run is a real "-dx9" run
// made beforehand from the same state; the test holds the turn, as that run
// would, and puts what it left in place while the run waits.
struct WaitedRun {
    const char *Version;
    bool FirstStart;
    bool OkOnMain;
};
void PrintTo(const WaitedRun &c, std::ostream *out)
{
    *out << c.Version << (c.FirstStart ? ", a first start" : ", a later start")
         << (c.OkOnMain ? ", OK after the Main page" : ", OK on About");
}

class ARunThatWaited : public TakingTurns, public ::testing::WithParamInterface<WaitedRun> {};

TEST_P(ARunThatWaited, WorksWithTheChoiceSavedMeanwhile)
{
    const WaitedRun &c = GetParam();
    if (!c.FirstStart)
        SaveAFirstRun(c.Version, "-dx8");
    MachineState before = Snapshot(c.Version);
    ASSERT_EQ(0u, Run(c.Version, "-dx9").ExitCode);
    MachineState other = Snapshot(c.Version);
    ASSERT_EQ(FileContent("opengl32.dx9"), other.Dll);
    Restore(before, c.Version);

    MainPageSeen seen;
    KestruneRun run;
    run.Version = c.Version;
    bool waited = HoldTheTurnAround(
        &run, [&] { Restore(other, c.Version); },
        [&](HWND sheet) {
            if (c.OkOnMain)
                seen = LookAtTheMainPage(sheet);
            PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
    ASSERT_TRUE(waited) << "the run did not wait for its turn";
    EXPECT_EQ(0u, result_.ExitCode);
    EXPECT_TRUE(result_.Boxes.empty()) << DescribeBoxes(result_.Boxes);
    if (c.OkOnMain) {
        EXPECT_EQ(2, seen.Driver) << "the DirectX 9 entry";
        EXPECT_NE(std::string::npos, seen.Display.find(" (DX9) ")) << "a DirectX 9 adapter: " << seen.Display;
    }
    MachineState after = Snapshot(c.Version);
    EXPECT_EQ("", Differences(other.Values, after.Values)) << "the values the other run saved, and no others";
    EXPECT_EQ(FileContent("opengl32.dx9"), after.Dll);
    if (c.Version != std::string("win98"))
        EXPECT_EQ(1u, Helper().Report().Redirection);
}

INSTANTIATE_TEST_SUITE_P(Starts, ARunThatWaited,
                         ::testing::Values(WaitedRun{"win98", false, false}, WaitedRun{"win98", false, true},
                                           WaitedRun{"win98", true, false}, WaitedRun{"win98", true, true},
                                           WaitedRun{"winxp", false, false}, WaitedRun{"winxp", false, true},
                                           WaitedRun{"winxp", true, false}, WaitedRun{"winxp", true, true}));

// A "CurrentDriver" of fewer than four bytes that a run finds in its turn
// is no saved choice: the run keeps the DirectX 8 it loaded, in its window
// and in place.
TEST_F(TakingTurns, ACurrentDriverShorterThanFourBytesInTheTurnIsNotTaken)
{
    SaveAFirstRun("winxp", "-dx8");
    const char dx9[] = {3, 0};
    MainPageSeen seen;
    KestruneRun run;
    bool waited = HoldTheTurnAround(
        &run, [&] { WriteValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver", REG_BINARY, dx9, sizeof dx9); },
        [&](HWND sheet) {
            seen = LookAtTheMainPage(sheet);
            CancelSheet(sheet);
        });
    ASSERT_TRUE(waited) << "the run did not wait for its turn";
    EXPECT_EQ(0u, result_.ExitCode);
    EXPECT_EQ(1, seen.Driver) << "the DirectX 8 entry";
    EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll("winxp"));
}

// A silent switch that, once it has its turn, finds that an interactive
// run has started meanwhile hands over to it and switches nothing: that
// window's OK would otherwise save what it loaded over the switch. The
// run ends with 1, since nothing was switched. The test's own window of
// the instance's class stands in for the interactive run.
TEST_F(TakingTurns, ASilentRunThatMeetsAnInteractiveRunInItsTurnSwitchesNothing)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KSTCPL";
    ASSERT_TRUE(RegisterClassA(&windowClass));
    for (const char *version : {"win98", "winxp"}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        SaveAFirstRun(version, "-dx8");
        MachineState before = Snapshot(version);
        HWND instance = nullptr;
        KestruneRun run;
        run.Version = version;
        run.Arguments = "-dx9";
        bool waited = HoldTheTurnAround(
            &run,
            [&] {
                instance = CreateWindowExA(WS_EX_TOOLWINDOW, "KSTCPL", "KSTCPL", WS_POPUP, 0, 0, 0, 0, nullptr,
                                           nullptr, windowClass.hInstance, nullptr);
            },
            nullptr);
        DestroyWindow(instance);
        ASSERT_NE(nullptr, instance);
        ASSERT_TRUE(waited) << "the run did not wait for its turn";
        EXPECT_EQ(1u, result_.ExitCode);
        EXPECT_TRUE(result_.Boxes.empty()) << DescribeBoxes(result_.Boxes);
        MachineState after = Snapshot(version);
        EXPECT_EQ("", Differences(before.Values, after.Values)) << "nothing saved";
        EXPECT_EQ(FileContent("opengl32.dx8"), after.Dll);
    }
    UnregisterClassA("KSTCPL", windowClass.hInstance);
}

// A run whose every turn shows another type saved lists at most three
// times: twice outside its turn, and the third time inside it, where no
// other run can switch again. The test takes the turn back each time the
// run gives it back to list, and saves another type: DirectX 9, then 7.
// The run ends on the last saved, shown in its window and in place.
TEST_F(TakingTurns, ARunOvertakenAgainAndAgainListsThreeTimesAtMost)
{
    SaveAFirstRun("win98", "-dx8");
    HANDLE turn = CreateMutexA(nullptr, TRUE, TurnName("win98"));
    ASSERT_NE(nullptr, turn);
    struct Switch {
        DWORD Driver;
        const char *File;
    } switches[] = {{3, "opengl32.dx9"}, {1, "opengl32.dx7"}};
    int waits = 0;
    bool heldAfterTheLast = false;
    MainPageSeen seen;
    KestruneRun run;
    run.Version = "win98";
    run.WhileRunning = [&](DWORD processId) {
        for (const Switch &s : switches) {
            // After the first: the run's handle from its last turn closed,
            // and a new one open: it has listed and waits for its turn again.
            if (waits > 0)
                Eventually([&] { return HandlesOpenOn(turn) == 1; }, 5000);
            if (!Eventually([&] { return HandlesOpenOn(turn) >= 2; }))
                break;
            ++waits;
            StoreSetting("CurrentDriver", s.Driver);
            WriteBytes(SystemDirectory() + "opengl32.dll", FileContent(s.File));
            ReleaseMutex(turn);
            // Had again as soon as the run gives it back to list.
            if (WaitForSingleObject(turn, 30000) != WAIT_OBJECT_0)
                break;
        }
        // The run lists the last type in its turn and needs the turn no
        // more: its window opens while the test holds the turn again. A run
        // that gave the turn back to list would now wait for it instead.
        HWND sheet = WaitForSheet(processId);
        heldAfterTheLast = sheet != nullptr;
        ReleaseMutex(turn);
        if (!sheet)
            sheet = WaitForSheet(processId);
        if (sheet) {
            seen = LookAtTheMainPage(sheet);
            CancelSheet(sheet);
        }
    };
    ChildRun result = Run(run);
    CloseHandle(turn);
    EXPECT_EQ(2, waits) << "the run waited for its turn once, and again after the first new listing";
    EXPECT_TRUE(heldAfterTheLast) << "the third listing came without giving the turn back";
    EXPECT_EQ(0u, result.ExitCode);
    EXPECT_EQ(0, seen.Driver) << "the DirectX 7 entry";
    EXPECT_FALSE(seen.Display.empty());
    EXPECT_EQ(std::string::npos, seen.Display.find("(DX")) << "a DirectX 7 device, not an adapter of DirectX 8 or 9: "
                                                           << seen.Display;
    EXPECT_EQ(1u, AsDword(Setting("CurrentDriver")));
    EXPECT_EQ(FileContent("opengl32.dx7"), ActiveDll("win98"));
}

// A first interactive start on a machine where only "CurrentDriver" 3 is
// saved and Direct3D 8 cannot be listed: it lists the DirectX 8 it works
// with before its turn, so that while its box "Direct3D initialization
// failed" waits for the user, a "-dx9" has the turn at once and switches.
// The start then works with the DirectX 9 that run saved: its window shows
// it, and the machine agrees with it when the window is cancelled.
TEST_F(TakingTurns, AFirstStartsBoxLeavesTheTurnToASwitch)
{
    StoreSetting("CurrentDriver", 3);
    ChildRun silent;
    int boxes = 0;
    WhileAScreenBoxIsUp([&](const ScreenBox &box) {
        if (boxes++ > 0 || box.Text.find("Direct3D initialization failed") != 0)
            return;
        KestruneRun dx9;
        dx9.Arguments = "-dx9";
        dx9.TimeoutMs = 20000;  // a third of the bound for the turn: a run that waited for it is killed
        silent = Run(dx9);
    });
    MainPageSeen seen;
    KestruneRun run;
    run.DisabledDlls = {"d3d8"};
    run.WhileRunning = [&](DWORD processId) {
        HWND sheet = WaitForSheet(processId);
        if (sheet) {
            seen = LookAtTheMainPage(sheet);
            CancelSheet(sheet);
        }
    };
    ChildRun result = Run(run);
    WhileAScreenBoxIsUp(nullptr);
    ASSERT_EQ(1, boxes) << DescribeBoxes(result.Boxes);
    EXPECT_TRUE(silent.Started && !silent.TimedOut) << "the switch waited for the start's turn";
    EXPECT_EQ(0u, silent.ExitCode);
    EXPECT_EQ(0u, result.ExitCode);
    EXPECT_EQ(2, seen.Driver) << "the DirectX 9 entry";
    EXPECT_NE(std::string::npos, seen.Display.find(" (DX9) ")) << seen.Display;
    EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
    EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll("winxp"));
    EXPECT_EQ(1u, Helper().Report().Redirection);
}

namespace {

// How many times the helper's device was opened since it was configured:
// each run that reaches the helper opens it once.
int HelperOpens(HelperStandIn &helper)
{
    StandInReport report = helper.Report();
    int opens = 0;
    for (uint32_t i = 0; i < report.Count && i < StandInMaxEntries; ++i)
        opens += report.Entries[i].Code == STANDIN_OPEN;
    return opens;
}

struct TwoStarts {
    const char *Version;
    std::vector<std::pair<DWORD, int>> Rounds;  // how far apart the two starts are, in how many rounds
};
void PrintTo(const TwoStarts &c, std::ostream *out)
{
    *out << c.Version;
    for (const auto &rounds : c.Rounds)
        *out << ", " << rounds.second << " rounds " << rounds.first << " ms apart";
}

}  // namespace

// Two interactive starts close together, as a double-click does or a
// "-load" run that wakes as the user starts the program: one opens the
// window, the other hands over to it, ends with 0 and writes nothing. The
// product is disabled on the machine, so that no start lists devices: a
// start then reaches its window soonest after its check for another. Each
// window stays open until the other start has ended.
class TwoInteractiveStarts : public TakingTurns, public ::testing::WithParamInterface<TwoStarts> {};

TEST_P(TwoInteractiveStarts, OpenOneWindow)
{
    const TwoStarts &c = GetParam();
    StartFromAFirstRun(c.Version, "-default");
    MachineState before = Snapshot(c.Version);
    std::vector<DWORD> spacings;
    for (const auto &rounds : c.Rounds)
        spacings.insert(spacings.end(), rounds.second, rounds.first);
    for (size_t round = 0; round < spacings.size(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1) + ", " + std::to_string(spacings[round]) + " ms apart");
        Helper().Configure(HelperStandIn::Defaults());
        std::atomic<int> windows{0};
        HANDLE processes[2] = {};
        HANDLE started[2] = {CreateEventA(nullptr, TRUE, FALSE, nullptr), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
        std::vector<KestruneRun> runs(2);
        for (int i = 0; i < 2; ++i) {
            runs[i].Version = c.Version;
            runs[i].WhileRunning = [&, i](DWORD processId) {
                processes[i] = OpenProcess(SYNCHRONIZE, FALSE, processId);
                SetEvent(started[i]);
                HWND sheet = nullptr;
                while (!sheet && WaitForSingleObject(processes[i], 0) == WAIT_TIMEOUT)
                    sheet = WaitForWindow(processId, "Vantrel Kestrune Configuration", 0);
                if (!sheet)
                    return;
                ++windows;
                WaitForSingleObject(started[1 - i], 10000);
                WaitForSingleObject(processes[1 - i], 10000);
                CancelSheet(sheet);
            };
        }
        std::vector<ChildRun> results = RunStaggered(runs, spacings[round]);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(0u, results[i].ExitCode) << "start " << i + 1;
            EXPECT_TRUE(results[i].Boxes.empty()) << "start " << i + 1 << ": " << DescribeBoxes(results[i].Boxes);
            CloseHandle(processes[i]);
            CloseHandle(started[i]);
        }
        EXPECT_EQ(1, windows.load()) << "windows opened";
        if (c.Version != std::string("win98"))
            EXPECT_EQ(1, HelperOpens(Helper())) << "only the window's start reached the helper";
        MachineState after = Snapshot(c.Version);
        EXPECT_EQ("", Differences(before.Values, after.Values)) << "nothing saved";
        EXPECT_EQ(before.Dll, after.Dll);
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(TakingTurns, TwoInteractiveStarts,
                         ::testing::Values(TwoStarts{"win98", {{0, 20}}}, TwoStarts{"win98", {{50, 5}, {100, 5}}},
                                           TwoStarts{"winxp", {{0, 20}}}, TwoStarts{"winxp", {{50, 5}, {100, 5}}}),
                         [](const ::testing::TestParamInfo<TwoStarts> &info) {
                             return std::string(info.param.Version) +
                                    (info.param.Rounds[0].first == 0 ? "_AtOnce" : "_Apart");
                         });

// A start that ends on a fatal box before its window (here: a copy of the
// program under another name, which cannot find its resources) is no
// instance to hand over to: a plain start made while that box waits for
// its reader opens its own window, as it would alone. It does not wait for
// the box either, which would make it wait for a person.
TEST_F(TakingTurns, AStartOnAFatalBoxIsNoInstanceToHandOverTo)
{
    SaveAFirstRun("winxp", "-default");
    std::string renamed = std::string(InstallDirectory) + "KestruneConfig.exe";
    ASSERT_TRUE(CopyFileA(BuiltKestrune().c_str(), renamed.c_str(), FALSE));
    std::string line = "\"" + renamed + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION fatal = {};
    ASSERT_TRUE(CreateProcessA(renamed.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, InstallDirectory,
                               &startup, &fatal));
    HWND box = WaitForWindow(fatal.dwProcessId, "Kestrune Configuration");
    EXPECT_NE(nullptr, box) << "the renamed copy's box";

    bool sawSheet = false;
    KestruneRun run;
    run.WhileRunning = CancelTheWindow(&sawSheet);
    ChildRun result = Run(run);
    EXPECT_TRUE(sawSheet) << "the plain start's own window";
    EXPECT_EQ(0u, result.ExitCode);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(fatal.hProcess, 0)) << "the box waited all along";

    if (box)
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(fatal.hProcess, 10000));
    DWORD exitCode = 0;
    GetExitCodeProcess(fatal.hProcess, &exitCode);
    EXPECT_EQ(1u, exitCode);
    if (WaitForSingleObject(fatal.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(fatal.hProcess, 1);
    CloseHandle(fatal.hProcess);
    CloseHandle(fatal.hThread);
}

// "-default" and "-filter" started close together, as a script's switch
// and a start of Windows: the filter reads the saved choice in its turn,
// never half-way through the switch's, and the redirection it leaves is
// the one the saved choice names.
TEST_F(TakingTurns, DefaultAndFilterCloseTogetherAgree)
{
    StartFromAFirstRun("winxp", "-dx9");
    MachineState configured = Snapshot("winxp");
    const int Rounds = 50;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        Restore(configured, "winxp");
        Helper().Configure(HelperStandIn::Defaults());
        ASSERT_TRUE(Helper().SwitchRedirectionOn()) << "the redirection on, as the DirectX 9 choice says";
        std::vector<KestruneRun> runs(2);
        runs[0].Arguments = "-default";
        runs[1].Arguments = "-filter";
        std::vector<ChildRun> results = RunStaggered(runs, (DWORD)(round * 150 / (Rounds - 1)));
        EXPECT_EQ(0u, results[0].ExitCode) << "-default";
        EXPECT_EQ(0u, results[1].ExitCode) << "-filter";
        EXPECT_EQ(0u, AsDword(Setting("CurrentDriver")));
        EXPECT_EQ(0u, Helper().Report().Redirection) << "the redirection the saved choice names";
        if (HasFailure())
            break;
    }
}

// Runs of Kestrune.exe at the same time, as an administrator's scripts
// start them on many machines: they take turns to switch the DLL and save,
// so that every run ends with 0, the DLL in place is one whole variant, the
// one that the saved "CurrentDriver" names, and nothing is left beside it.
// A run killed in its turn does not make the next one wait.
#include "e2e/bad_input_support.h"

#include <algorithm>
#include <string>
#include <vector>

#include "activation/switch_turn.h"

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
// file to file.
bool WriteLargeFile(const std::string &path, size_t size, char seed)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string piece(1 << 20, '\0');
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = (char)(seed + i * 31 + i / 997);
    std::string head = "Kestrune test variant " + path + "\n";
    piece.replace(0, head.size(), head);
    bool written = true;
    for (size_t left = size; written && left > 0;) {
        DWORD chunk = (DWORD)(left < piece.size() ? left : piece.size()), put = 0;
        written = WriteFile(file, piece.data(), chunk, &put, nullptr) && put == chunk;
        left -= chunk;
        piece[head.size()] ^= 1;  // no two pieces alike
    }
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
};

// Eight silent runs started at once, the variants and disabling mixed, in
// several rounds (the first on a machine without settings, the others
// over the state the round before left), on both families.
TEST_F(TakingTurns, EightSilentRunsAtOnceEachEndWithZero)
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
    for (const char *version : {"win98", "winxp"}) {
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
}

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

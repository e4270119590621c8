// The DLL switch against what another program can do to its files at the
// worst moment: the variant deleted between the check that it exists and
// the copy (a race that cannot be timed from outside the process, so the
// deletion happens inside it, right after the comparison closes the
// variant), and a read-only "opengl32.dll". The old DLL stays whole and
// nothing is left beside it, on both families. Then each call of the
// replace failing in turn (in the table of the platform's calls, as the
// file system fails them only on a broken disk): an "opengl32.dll" is
// always there after it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "activation/dll_switch.h"
#include "activation/file_copy.h"
#include "activation/file_steps.h"
#include "activation/helper_client.h"
#include "activation/leftover_names.h"
#include "activation/leftovers.h"
#include "common/os_kind.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "common/text_utils.h"
#include "settings/settings.h"
#include "support/helper_standin.h"
#include "support/program_test.h"

namespace {

typedef std::vector<std::string> Names;

const std::string OldDll = "opengl32.dll as it was before";
const std::string Variant(2 * CopyBufferSize + 4464, '9');  // two chunks and a remainder

// The variant to delete, and whether a close let it go.
std::string VanishingVariant;
int ClosesBeforeDeletion = -1;
int Closes = 0;

BOOL WINAPI CloseThenDelete(HANDLE file)
{
    BOOL result = Win32Platform.CloseHandle(file);
    ++Closes;
    // Deleting fails while any handle still has the file open; the first
    // close that lets it go is the comparison's last.
    if (ClosesBeforeDeletion < 0 && DeleteFileA(VanishingVariant.c_str()))
        ClosesBeforeDeletion = Closes;
    return result;
}

class FileFaultsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        install_ = *scratch() / "install\\";
        target_ = *scratch() / "target\\";
        CreateDirectoryA(install_.c_str(), nullptr);
        CreateDirectoryA(target_.c_str(), nullptr);
        ASSERT_TRUE(WriteBytes(install_ + "opengl32.dx9", Variant));
        ASSERT_TRUE(WriteBytes(target_ + "opengl32.dll", OldDll));
        DetectOsKind();
        CopyText(AppPaths.InstallDir, PathSize, install_.c_str());
        CopyText(OsKind.IsNT5OrLater ? AppPaths.ProductDir : AppPaths.SystemDir, PathSize, target_.c_str());
        VanishingVariant = install_ + "opengl32.dx9";
        ClosesBeforeDeletion = -1;
        Closes = 0;
    }

    void TearDown() override
    {
        Platform = Win32Platform;
        SetFileAttributesA((target_ + "opengl32.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
        ProgramTest::TearDown();
    }

    void ExpectOldDllWhole(const char *what)
    {
        EXPECT_EQ(OldDll, ReadBytes(target_ + "opengl32.dll")) << what;
        EXPECT_EQ(Names{"opengl32.dll"}, ListDir(target_)) << what << ": a file left beside it";
    }

    void VariantVanishesBeforeTheCopy()
    {
        Platform.CloseHandle = CloseThenDelete;
        EXPECT_EQ(0, ActivateDriver(DRIVER_DX9));
        EXPECT_EQ(2, ClosesBeforeDeletion) << "deleted once the comparison closed both files, before the copy";
        EXPECT_FALSE(PathExists(VanishingVariant));
        ExpectOldDllWhole("the variant gone before the copy");
    }

    void ReadOnlyDestinationIsKept()
    {
        std::string destination = target_ + "opengl32.dll";
        ASSERT_TRUE(SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ(0, ActivateDriver(DRIVER_DX9));
        ExpectOldDllWhole("a read-only destination");

        // The replace step itself refuses it and leaves the new file.
        std::string replacement = target_ + "new.tmp";
        ASSERT_TRUE(WriteBytes(replacement, "new"));
        EXPECT_EQ(0, PlatformReplaceFile(destination.c_str(), replacement.c_str()));
        EXPECT_EQ(OldDll, ReadBytes(destination));
        EXPECT_EQ("new", ReadBytes(replacement));
        DeleteFileA(replacement.c_str());
    }

    std::string install_, target_;
};

KST_VERSION_FIXTURE(FileFaultsOnWin98, FileFaultsTest, "win98");

TEST_F(FileFaultsOnWin98, TheVariantVanishesBetweenTheCheckAndTheCopy)
{
    VariantVanishesBeforeTheCopy();
}

TEST_F(FileFaultsOnWin98, AReadOnlyDestinationIsKept)
{
    ReadOnlyDestinationIsKept();
}

// On XP the failed switch must not ask the helper to switch the
// redirection either (it reaches the helper before it touches a file).
class FileFaultsWithHelper : public FileFaultsTest {
protected:
    void SetUp() override
    {
        FileFaultsTest::SetUp();
        ASSERT_TRUE(OsKind.IsNT5OrLater);
        ASSERT_TRUE(standIn_.Available());
    }
    void TearDown() override
    {
        for (uint32_t code : standIn_.Codes())
            EXPECT_TRUE(code != HelperRedirectOn && code != HelperRedirectOff) << DescribeCodes(standIn_.Codes());
        FileFaultsTest::TearDown();
    }

    HelperStandIn standIn_;
};

TEST_F(FileFaultsWithHelper, TheVariantVanishesBetweenTheCheckAndTheCopy)
{
    VariantVanishesBeforeTheCopy();
}

TEST_F(FileFaultsWithHelper, AReadOnlyDestinationIsKept)
{
    ReadOnlyDestinationIsKept();
}

// The calls of a copy and replace, told apart by the names they are given.
enum Step {
    FLUSH,        // the new file's data to the disk
    MOVE_ASIDE,   // Windows 9x: the old DLL to an old-DLL name
    MOVE_IN,      // Windows 9x: the new file to "opengl32.dll"
    MOVE_BACK,    // Windows 9x: the old DLL back
    COPY_BACK,    // Windows 9x: a copy of the old DLL to "opengl32.dll"
    DELETE_OLD,   // Windows 9x: the moved-aside old DLL
    REPLACE,      // NT: MoveFileExA of the new file over the old one
    REMOVE_NEW,   // the new file, after a failure
    OTHER_STEP,
};

void PrintTo(Step step, std::ostream *out)
{
    static const char *const Names[] = {"FLUSH",     "MOVE_ASIDE", "MOVE_IN",    "MOVE_BACK", "COPY_BACK",
                                        "DELETE_OLD", "REPLACE",    "REMOVE_NEW", "OTHER_STEP"};
    *out << Names[step];
}

struct StepLog {
    std::vector<Step> Steps;
    std::vector<Step> Failing;  // these fail with ERROR_ACCESS_DENIED
    DWORD ReplaceFlags = 0;
    DWORD FlushedSize = 0;  // what the file held when it was flushed
};
StepLog Calls;

const char *BaseName(const char *path)
{
    const char *slash = strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

LeftoverKind KindOf(const char *path)
{
    return LeftoverKindOf(BaseName(path));
}

bool IsDll(const char *path)
{
    return EqualsIgnoringCase(BaseName(path), "opengl32.dll");
}

// Logs step, and lets it through unless the case makes it fail.
bool LetThrough(Step step)
{
    Calls.Steps.push_back(step);
    for (Step failing : Calls.Failing) {
        if (failing == step) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    return true;
}

BOOL WINAPI LoggedMoveFile(LPCSTR from, LPCSTR to)
{
    Step step = OTHER_STEP;
    if (IsDll(from) && KindOf(to) == LEFTOVER_OLD)
        step = MOVE_ASIDE;
    else if (KindOf(from) == LEFTOVER_NEW && IsDll(to))
        step = MOVE_IN;
    else if (KindOf(from) == LEFTOVER_OLD && IsDll(to))
        step = MOVE_BACK;
    return LetThrough(step) && Win32Platform.MoveFileA(from, to);
}

BOOL WINAPI LoggedMoveFileEx(LPCSTR from, LPCSTR to, DWORD flags)
{
    Calls.ReplaceFlags = flags;
    return LetThrough(REPLACE) && Win32Platform.MoveFileExA(from, to, flags);
}

BOOL WINAPI LoggedCopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists)
{
    Step step = KindOf(from) == LEFTOVER_OLD && IsDll(to) ? COPY_BACK : OTHER_STEP;
    return LetThrough(step) && Win32Platform.CopyFileA(from, to, failIfExists);
}

BOOL WINAPI LoggedDeleteFile(LPCSTR path)
{
    LeftoverKind kind = KindOf(path);
    Step step = kind == LEFTOVER_OLD ? DELETE_OLD : kind == LEFTOVER_NEW ? REMOVE_NEW : OTHER_STEP;
    return LetThrough(step) && Win32Platform.DeleteFileA(path);
}

BOOL WINAPI LoggedFlush(HANDLE file)
{
    Calls.FlushedSize = Win32Platform.GetFileSize(file, nullptr);
    return LetThrough(FLUSH) && Win32Platform.FlushFileBuffers(file);
}

// The replace's calls, logged, in the table of the platform's calls.
void LogTheReplace()
{
    Platform.MoveFileA = LoggedMoveFile;
    Platform.MoveFileExA = LoggedMoveFileEx;
    Platform.CopyFileA = LoggedCopyFile;
    Platform.DeleteFileA = LoggedDeleteFile;
    Platform.FlushFileBuffers = LoggedFlush;
}

typedef std::vector<std::pair<LeftoverKind, std::string>> Leftovers;  // kind and content

struct ReplaceCase {
    const char *What;
    std::vector<Step> Failing;
    int Result;
    std::vector<Step> Steps;
    const std::string *Dll;  // what "opengl32.dll" holds after it; null: there is none
    Leftovers Left;
};

class ReplaceFaultsTest : public FileFaultsTest {
protected:
    // The directory after the copy: "opengl32.dll" and each file beside it.
    void ExpectState(const ReplaceCase &c)
    {
        std::string dll = target_ + "opengl32.dll";
        if (c.Dll == nullptr)
            EXPECT_FALSE(PathExists(dll)) << c.What;
        else
            EXPECT_TRUE(ReadBytes(dll) == *c.Dll) << c.What << ": opengl32.dll holds " << ReadBytes(dll).size()
                                                  << " bytes";
        Leftovers left;
        for (const std::string &name : ListDir(target_)) {
            if (name != "opengl32.dll")
                left.push_back({LeftoverKindOf(name.c_str()), ReadBytes(target_ + name)});
        }
        EXPECT_TRUE(left == c.Left) << c.What << ": " << left.size() << " files beside opengl32.dll";
    }

    void Copy(const ReplaceCase &c)
    {
        ASSERT_TRUE(WriteBytes(target_ + "opengl32.dll", OldDll));
        Calls = StepLog();
        Calls.Failing = c.Failing;
        LogTheReplace();
        EXPECT_EQ(c.Result, CopyFileContents(VanishingVariant.c_str(), (target_ + "opengl32.dll").c_str())) << c.What;
        Platform = Win32Platform;
        EXPECT_EQ(c.Steps, Calls.Steps) << c.What;
        EXPECT_EQ(Variant.size(), Calls.FlushedSize) << c.What << ": flushed before every byte was written";
        ExpectState(c);
    }
};

KST_VERSION_FIXTURE(ReplaceFaultsOnWin98, ReplaceFaultsTest, "win98");
KST_VERSION_FIXTURE(ReplaceFaultsOnWinXP, ReplaceFaultsTest, "winxp");

// Windows 9x: each call of the replace fails in turn (the move back only
// runs when the move in failed, the copy back only when both did). Only
// when the move in, the move back and the copy back all fail is there no
// "opengl32.dll"; the old one then waits beside it, and the next switch
// puts it back. Whatever happened, the next switch ends with the variant
// in place and nothing left over.
TEST_F(ReplaceFaultsOnWin98, EveryFailingCallStillLeavesTheDll)
{
    const std::string *old = &OldDll, *variant = &Variant;
    const ReplaceCase cases[] = {
        {"nothing fails", {}, 1, {FLUSH, MOVE_ASIDE, MOVE_IN, DELETE_OLD}, variant, {}},
        {"the flush fails", {FLUSH}, 0, {FLUSH, REMOVE_NEW}, old, {}},
        {"moving the old DLL aside fails", {MOVE_ASIDE}, 0, {FLUSH, MOVE_ASIDE, REMOVE_NEW}, old, {}},
        {"moving the new DLL in fails", {MOVE_IN}, 0, {FLUSH, MOVE_ASIDE, MOVE_IN, MOVE_BACK, REMOVE_NEW}, old, {}},
        {"moving in and moving back fail",
         {MOVE_IN, MOVE_BACK},
         0,
         {FLUSH, MOVE_ASIDE, MOVE_IN, MOVE_BACK, COPY_BACK, DELETE_OLD, REMOVE_NEW},
         old,
         {}},
        {"moving in, moving back and copying back fail",
         {MOVE_IN, MOVE_BACK, COPY_BACK},
         0,
         {FLUSH, MOVE_ASIDE, MOVE_IN, MOVE_BACK, COPY_BACK, REMOVE_NEW},
         nullptr,
         {{LEFTOVER_OLD, OldDll}}},
        {"deleting the old DLL fails", {DELETE_OLD}, 1, {FLUSH, MOVE_ASIDE, MOVE_IN, DELETE_OLD}, variant,
         {{LEFTOVER_OLD, OldDll}}},
    };
    for (const ReplaceCase &c : cases) {
        Copy(c);
        std::string after = std::string("the switch after ") + c.What;
        EXPECT_EQ(1, ActivateDriver(DRIVER_DX9)) << after;
        ExpectState({after.c_str(), {}, 1, {}, variant, {}});
    }
}

// A clock that makes 0x1234 the first number tried for a name beside the
// DLL in this process.
DWORD WINAPI TicksFor1234()
{
    return 0x1234 ^ GetCurrentProcessId();
}

// The first names beside the DLL already taken (files of a run that could
// not be removed, or that another run still has open): the copy's new file
// and the Windows 9x replace's moved-aside DLL take the next free names,
// and the taken files stay as they are.
TEST_F(ReplaceFaultsOnWin98, TakenNamesBesideTheDllArePassedOver)
{
    const struct {
        const char *What;
        LeftoverKind Kind;
    } cases[] = {
        {"the first two new-file names taken", LEFTOVER_NEW},
        {"the first two moved-aside names taken", LEFTOVER_OLD},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteBytes(target_ + "opengl32.dll", OldDll));
        Names expected = {"opengl32.dll"};
        for (unsigned number : {0x1234u, 0x1235u}) {
            char name[LeftoverNameLength + 1];
            ASSERT_EQ(1, FormatLeftoverName(name, sizeof name, c.Kind, number));
            ASSERT_TRUE(WriteBytes(target_ + name, name));
            expected.push_back(name);
        }
        Platform.GetTickCount = TicksFor1234;
        EXPECT_EQ(1, CopyFileContents(VanishingVariant.c_str(), (target_ + "opengl32.dll").c_str())) << c.What;
        Platform = Win32Platform;
        EXPECT_TRUE(ReadBytes(target_ + "opengl32.dll") == Variant) << c.What;
        EXPECT_EQ(expected, ListDir(target_)) << c.What;
        for (size_t i = 1; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i], ReadBytes(target_ + expected[i])) << c.What;
            DeleteFileA((target_ + expected[i]).c_str());
        }
    }
}

// NT: one move over the old file, written through, after the flush.
TEST_F(ReplaceFaultsOnWinXP, TheReplaceIsFlushedAndWrittenThrough)
{
    const std::string *old = &OldDll, *variant = &Variant;
    const ReplaceCase cases[] = {
        {"nothing fails", {}, 1, {FLUSH, REPLACE}, variant, {}},
        {"the flush fails", {FLUSH}, 0, {FLUSH, REMOVE_NEW}, old, {}},
        {"the move fails", {REPLACE}, 0, {FLUSH, REPLACE, REMOVE_NEW}, old, {}},
    };
    for (const ReplaceCase &c : cases) {
        Copy(c);
        bool replaced = std::find(c.Steps.begin(), c.Steps.end(), REPLACE) != c.Steps.end();
        EXPECT_EQ(replaced ? (DWORD)(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) : 0, Calls.ReplaceFlags)
            << c.What;
    }
}

}  // namespace

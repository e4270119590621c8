// ActivateDriver end to end: the variant files of an install directory,
// the system or product directory they land in, a destination that
// another process holds, the replace on both families, the path bound,
// and on Windows XP the stand-in helper driver's redirection.
#include <stdlib.h>

#include <string>
#include <vector>

#include "activation/dll_switch.h"
#include "activation/file_copy.h"
#include "activation/file_steps.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "common/text_utils.h"
#include "settings/settings.h"
#include "support/file_holder.h"
#include "support/helper_standin.h"
#include "support/process.h"
#include "support/program_test.h"

namespace {

typedef std::vector<std::string> Names;

// Distinct contents (and sizes, one of them over a chunk) for each file.
const std::string Dx7Bytes = "variant for DirectX 7";
const std::string Dx8Bytes(CopyBufferSize + 7232, '8');
const std::string Dx9Bytes = std::string("variant\0for\0DirectX 9", 21);
const std::string SystemBytes = "the system's own OpenGL DLL";
const std::string OriginalBytes = "opengl32.dll as it was before";

class DllSwitchTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        install_ = MakeDir("install\\");
        system_ = MakeDir("system\\");
        product_ = MakeDir("product\\");
        ASSERT_TRUE(WriteBytes(install_ + "opengl32.dx7", Dx7Bytes));
        ASSERT_TRUE(WriteBytes(install_ + "opengl32.dx8", Dx8Bytes));
        ASSERT_TRUE(WriteBytes(install_ + "opengl32.dx9", Dx9Bytes));
        ASSERT_TRUE(WriteBytes(install_ + "opengl32.ms", SystemBytes));
        ASSERT_TRUE(WriteBytes(system_ + "opengl32.dll", OriginalBytes));
        CopyText(AppPaths.InstallDir, PathSize, install_.c_str());
        CopyText(AppPaths.SystemDir, PathSize, system_.c_str());
        CopyText(AppPaths.ProductDir, PathSize, product_.c_str());
        DetectOsKind();
    }

    std::string MakeDir(const std::string &name)
    {
        std::string path = *scratch() / name;
        CreateDirectoryA(path.c_str(), nullptr);
        return path;
    }

    // An application that has the DLL in directory open or loaded keeps
    // it: the switch fails, and the file stays as it was with nothing left
    // beside it, whether others may read it or not, and when it is mapped
    // as a DLL's image.
    void ExpectHeldDestinationKept(const std::string &directory)
    {
        const std::string dll = ReadBytes(TestProgramDir() + "fake_d3d9.dll");
        ASSERT_FALSE(dll.empty()) << "a DLL of the tests' own";
        const struct {
            HoldMode Mode;
            const char *What;
            const std::string &Bytes;
        } cases[] = {
            {HOLD_EXCLUSIVE, "open with share mode 0", OriginalBytes},
            {HOLD_SHARE_READ, "open, shared for reading", OriginalBytes},
            {HOLD_LOADED, "loaded with LoadLibraryA", dll},
        };
        std::string destination = directory + "opengl32.dll";
        for (const auto &c : cases) {
            ASSERT_TRUE(WriteBytes(destination, c.Bytes)) << c.What;
            {
                FileHolder holder(destination, c.Mode);
                ASSERT_TRUE(holder.Holding()) << c.What;
                EXPECT_EQ(0, ActivateDriver(DRIVER_DX9)) << c.What;
            }
            EXPECT_TRUE(ReadBytes(destination) == c.Bytes) << c.What;
            EXPECT_EQ(Names{"opengl32.dll"}, ListDir(directory)) << c.What;
        }
    }

    // Files of the program's own name patterns, and one that only looks
    // like them, in directory beside its DLL. A new file that a concurrent
    // run still writes cannot be deleted, and must not fail the switch.
    void ExpectLeftoversRemovedBy(uint32_t type, const std::string &directory)
    {
        const char *const leftovers[] = {"~kst1A2B.new", "~kst0C3D.old", "~kstE4F5.tmp", "~kst12345.new"};
        for (const char *name : leftovers)
            ASSERT_TRUE(WriteBytes(directory + name, name));
        ASSERT_TRUE(WriteBytes(directory + "~kst6789.new", "being written"));
        FileHolder writer(directory + "~kst6789.new", HOLD_SHARE_READ);
        ASSERT_TRUE(writer.Holding());
        EXPECT_EQ(1, ActivateDriver(type)) << "type " << type;
        EXPECT_TRUE(ReadBytes(directory + "opengl32.dll") == VariantBytes(type)) << "type " << type;
        EXPECT_EQ((Names{"opengl32.dll", "~kst12345.new", "~kst6789.new"}), ListDir(directory)) << "type " << type;
    }

    static const std::string &VariantBytes(uint32_t type)
    {
        static const std::string *const bytes[] = {&SystemBytes, &Dx7Bytes, &Dx8Bytes, &Dx9Bytes};
        return *bytes[type];
    }

    std::string install_, system_, product_;
};

KST_VERSION_FIXTURE(DllSwitchOnWin98, DllSwitchTest, "win98");

TEST_F(DllSwitchOnWin98, EachTypeCopiesItsFileOverTheSystemDll)
{
    // In an order in which every step has to replace the one before.
    for (uint32_t type : {DRIVER_DX7, DRIVER_DX9, DRIVER_DX8, DRIVER_DISABLED, DRIVER_DX7}) {
        EXPECT_EQ(1, ActivateDriver(type)) << "type " << type;
        EXPECT_TRUE(ReadBytes(system_ + "opengl32.dll") == VariantBytes(type)) << "type " << type;
        EXPECT_EQ(Names{"opengl32.dll"}, ListDir(system_)) << "type " << type << " left a file behind";
    }
    EXPECT_EQ(Names{}, ListDir(product_)) << "Windows 98 has no use for the product directory";
}

TEST_F(DllSwitchOnWin98, NoSystemDllYetIsCreated)
{
    ASSERT_TRUE(DeleteFileA((system_ + "opengl32.dll").c_str()));
    EXPECT_EQ(1, ActivateDriver(DRIVER_DX8));
    EXPECT_TRUE(ReadBytes(system_ + "opengl32.dll") == Dx8Bytes);
    EXPECT_EQ(Names{"opengl32.dll"}, ListDir(system_));
}

// Not even what a killed run left is touched: the switch cannot happen.
TEST_F(DllSwitchOnWin98, MissingSourceTouchesNothing)
{
    struct Case {
        uint32_t Type;
        const char *Missing;
    } cases[] = {
        {DRIVER_DX7, "opengl32.dx7"},
        {DRIVER_DX9, "opengl32.dx9"},
        {DRIVER_DISABLED, "opengl32.ms"},
    };
    const Names leftovers = {"~kst0C3D.old", "~kst1A2B.new", "~kstE4F5.tmp"};
    for (const std::string &name : leftovers)
        ASSERT_TRUE(WriteBytes(system_ + name, name));
    for (const Case &c : cases) {
        std::string missing = install_ + c.Missing;
        std::string kept = ReadBytes(missing);
        ASSERT_TRUE(DeleteFileA(missing.c_str()));
        EXPECT_EQ(0, ActivateDriver(c.Type)) << "without " << c.Missing;
        EXPECT_EQ(OriginalBytes, ReadBytes(system_ + "opengl32.dll")) << "without " << c.Missing;
        EXPECT_EQ((Names{"opengl32.dll", "~kst0C3D.old", "~kst1A2B.new", "~kstE4F5.tmp"}), ListDir(system_))
            << "without " << c.Missing;
        for (const std::string &name : leftovers)
            EXPECT_EQ(name, ReadBytes(system_ + name)) << "without " << c.Missing;
        ASSERT_TRUE(WriteBytes(missing, kept));
    }
}

TEST_F(DllSwitchOnWin98, DestinationHeldByAnotherProcessIsKept)
{
    ExpectHeldDestinationKept(system_);
}

// Every switch begins with what a killed run left, whether the DLL then
// already matches (DirectX 8), is copied (DirectX 9) or is the saved system
// DLL (disabled).
TEST_F(DllSwitchOnWin98, EverySwitchFirstRemovesLeftovers)
{
    ASSERT_TRUE(WriteBytes(system_ + "opengl32.dll", Dx8Bytes));
    for (uint32_t type : {DRIVER_DX8, DRIVER_DX9, DRIVER_DISABLED})
        ExpectLeftoversRemovedBy(type, system_);
}

// A run killed between the two moves of the Windows 9x replace left no
// "opengl32.dll", only the old one moved aside: it is back even when this
// switch then fails, which repairs the machine. Nothing else is touched.
TEST_F(DllSwitchOnWin98, AMissingDllComesBackBeforeAnythingElse)
{
    ASSERT_TRUE(MoveFileA((system_ + "opengl32.dll").c_str(), (system_ + "~kst0C3D.old").c_str()));
    ASSERT_TRUE(WriteBytes(system_ + "~kst1A2B.new", "half a new DLL"));
    ASSERT_TRUE(DeleteFileA((install_ + "opengl32.dx9").c_str()));
    EXPECT_EQ(0, ActivateDriver(DRIVER_DX9)) << "no variant";
    EXPECT_EQ(OriginalBytes, ReadBytes(system_ + "opengl32.dll"));
    EXPECT_EQ((Names{"opengl32.dll", "~kst1A2B.new"}), ListDir(system_));
}

// A destination that already matches is not opened for writing, so a DLL
// in use that is already the right one does not fail the switch.
TEST_F(DllSwitchOnWin98, MatchingDestinationInUseIsLeftAlone)
{
    ASSERT_TRUE(WriteBytes(system_ + "opengl32.dll", Dx8Bytes));
    FileHolder holder(system_ + "opengl32.dll", true);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(1, ActivateDriver(DRIVER_DX8));
    EXPECT_TRUE(ReadBytes(system_ + "opengl32.dll") == Dx8Bytes);
}

// The replace itself on both families: Windows 9x moves the old file aside
// and back when the new one cannot be moved in.
class ReplaceTest : public ProgramTest {
protected:
    void Check(const char *family)
    {
        std::string destination = *scratch() / "opengl32.dll";
        std::string replacement = *scratch() / "new.tmp";
        ASSERT_TRUE(WriteBytes(destination, "old"));
        ASSERT_TRUE(WriteBytes(replacement, "new"));
        EXPECT_EQ(1, PlatformReplaceFile(destination.c_str(), replacement.c_str())) << family;
        EXPECT_EQ("new", ReadBytes(destination)) << family;
        EXPECT_EQ(Names{"opengl32.dll"}, ListDir(scratch()->Path())) << family;

        std::string missing = *scratch() / "missing.tmp";
        EXPECT_EQ(0, PlatformReplaceFile(destination.c_str(), missing.c_str())) << family;
        EXPECT_EQ("new", ReadBytes(destination)) << family << ": the old file was not put back";
        EXPECT_EQ(Names{"opengl32.dll"}, ListDir(scratch()->Path())) << family;

        ASSERT_TRUE(WriteBytes(replacement, "newer"));
        {
            FileHolder holder(destination, true);
            ASSERT_TRUE(holder.Holding());
            EXPECT_EQ(0, PlatformReplaceFile(destination.c_str(), replacement.c_str())) << family << ", in use";
        }
        EXPECT_EQ("new", ReadBytes(destination)) << family << ", in use";
        EXPECT_EQ((Names{"new.tmp", "opengl32.dll"}), ListDir(scratch()->Path())) << family << ", in use";
    }
};

KST_VERSION_FIXTURE(ReplaceOnWin98, ReplaceTest, "win98");
KST_VERSION_FIXTURE(ReplaceOnWinXP, ReplaceTest, "winxp");

TEST_F(ReplaceOnWin98, MovesTheOldFileAsideAndBack)
{
    DetectOsKind();
    ASSERT_FALSE(OsKind.IsNT5OrLater);
    Check("Windows 98");
}

TEST_F(ReplaceOnWinXP, ReplacesInOneMove)
{
    DetectOsKind();
    ASSERT_TRUE(OsKind.IsNT5OrLater);
    Check("Windows XP");
}

// Paths are refused, not cut short, when directory and name do not fit in
// 260 bytes: a directory that leaves exactly room for the name works.
class PathBoundTest : public DllSwitchTest {
protected:
    // A directory below the scratch directory whose path, with its
    // trailing backslash, is length characters long.
    std::string DirOfLength(size_t length)
    {
        std::string path = scratch()->Path();
        while (path.size() < length) {
            // Components of up to 100 characters, never leaving room for
            // a last one of none.
            size_t left = length - path.size();
            size_t component = left <= 101 ? left - 1 : (left == 102 ? 50 : 100);
            path += std::string(component, 'd') + "\\";
            CreateDirectoryA(path.c_str(), nullptr);
        }
        return path;
    }
};

KST_VERSION_FIXTURE(PathBoundOnWin98, PathBoundTest, "win98");

TEST_F(PathBoundOnWin98, DirectoryAndNameMustFitIn260Bytes)
{
    const size_t fits = PathSize - 1 - 12;  // "opengl32.dll" and the terminator
    std::string longest = DirOfLength(fits);
    ASSERT_EQ(fits, longest.size());
    ASSERT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA(longest.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    CopyText(AppPaths.SystemDir, PathSize, longest.c_str());
    EXPECT_EQ(1, ActivateDriver(DRIVER_DX7)) << "a path of 259 characters fits";
    EXPECT_EQ(Dx7Bytes, ReadBytes(longest + "opengl32.dll"));
    EXPECT_EQ(1, FileExists(longest.c_str(), "opengl32.dll"));
    EXPECT_EQ(1, ActivateDriver(DRIVER_DX9)) << "replacing at 259 characters";
    EXPECT_EQ(Dx9Bytes, ReadBytes(longest + "opengl32.dll"));
    EXPECT_EQ(Names{"opengl32.dll"}, ListDir(longest));

    // One more character and it no longer fits: refused before anything is
    // touched, rather than naming "opengl32.dl".
    std::string tooLong = longest.substr(0, longest.size() - 1) + "e\\";
    ASSERT_TRUE(CreateDirectoryA(tooLong.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(WriteBytes(tooLong + "opengl32.dl", "a namesake"));
    CopyText(AppPaths.SystemDir, PathSize, tooLong.c_str());
    EXPECT_EQ(0, FileExists(tooLong.c_str(), "opengl32.dll"));
    EXPECT_EQ(0, ActivateDriver(DRIVER_DX7));
    EXPECT_EQ(Names{"opengl32.dl"}, ListDir(tooLong));
    EXPECT_EQ("a namesake", ReadBytes(tooLong + "opengl32.dl"));

    // The install directory too: it comes from the registry.
    CopyText(AppPaths.SystemDir, PathSize, system_.c_str());
    CopyText(AppPaths.InstallDir, PathSize, tooLong.c_str());
    ASSERT_TRUE(WriteBytes(tooLong + "opengl32.dx", "a namesake"));
    EXPECT_EQ(0, ActivateDriver(DRIVER_DX7));
    EXPECT_EQ(OriginalBytes, ReadBytes(system_ + "opengl32.dll"));
}

// Windows XP: the variant goes to the product directory and the stand-in
// helper driver is told to redirect; the system directory is left alone.
class DllSwitchWithHelperTest : public DllSwitchTest {
protected:
    void SetUp() override
    {
        DllSwitchTest::SetUp();
        ASSERT_TRUE(OsKind.IsNT5OrLater) << "these tests run as Windows XP";
        ASSERT_TRUE(standIn_.Available()) << "the stand-in helper driver does not run in the test prefix";
        _putenv("KAVEL_PATH=");
    }

    void ExpectSystemDirUntouched()
    {
        EXPECT_EQ(OriginalBytes, ReadBytes(system_ + "opengl32.dll"));
        EXPECT_EQ(Names{"opengl32.dll"}, ListDir(system_));
    }

    HelperStandIn standIn_;
};

const uint32_t OpenSequence[] = {STANDIN_OPEN, 0x232000, 0x232094, 0x2320AC};

std::vector<uint32_t> OpenedThen(std::initializer_list<uint32_t> requests)
{
    std::vector<uint32_t> codes(std::begin(OpenSequence), std::end(OpenSequence));
    codes.insert(codes.end(), requests);
    return codes;
}

TEST_F(DllSwitchWithHelperTest, VariantLandsInTheProductDirectoryWithRedirectionOn)
{
    ASSERT_TRUE(WriteBytes(product_ + "opengl32.dll", OriginalBytes));
    EXPECT_EQ(1, ActivateDriver(DRIVER_DX9));
    EXPECT_TRUE(ReadBytes(product_ + "opengl32.dll") == Dx9Bytes);
    EXPECT_EQ(Names{"opengl32.dll"}, ListDir(product_));
    ExpectSystemDirUntouched();
    EXPECT_EQ(1u, standIn_.Report().Redirection);
    EXPECT_EQ(OpenedThen({0x2320E8}), standIn_.Codes()) << DescribeCodes(standIn_.Codes());

    // Already in place: nothing is copied, the redirection is set again.
    EXPECT_EQ(1, ActivateDriver(DRIVER_DX9));
    EXPECT_EQ(OpenedThen({0x2320E8, 0x2320E8}), standIn_.Codes()) << DescribeCodes(standIn_.Codes());
}

// Disabling switches the redirection off and copies nothing; of the
// files in the product directory only the program's own leftovers go
// (not one that a run still writes, nor one that only looks like them).
TEST_F(DllSwitchWithHelperTest, DisabledOnlySwitchesTheRedirectionOff)
{
    ASSERT_TRUE(DeleteFileA((install_ + "opengl32.ms").c_str()));
    EXPECT_EQ(1, ActivateDriver(DRIVER_DX7));
    EXPECT_EQ(1u, standIn_.Report().Redirection);
    for (const char *name : {"~kst1A2B.new", "~kst0C3D.old", "~kstE4F5.tmp", "~kst12345.new", "~kst6789.new"})
        ASSERT_TRUE(WriteBytes(product_ + name, name));
    {
        FileHolder writer(product_ + "~kst6789.new", HOLD_SHARE_READ);
        ASSERT_TRUE(writer.Holding());
        EXPECT_EQ(1, ActivateDriver(DRIVER_DISABLED));
    }
    EXPECT_EQ(0u, standIn_.Report().Redirection);
    EXPECT_EQ(Dx7Bytes, ReadBytes(product_ + "opengl32.dll")) << "disabling copies nothing";
    EXPECT_EQ((Names{"opengl32.dll", "~kst12345.new", "~kst6789.new"}), ListDir(product_));
    EXPECT_EQ("~kst12345.new", ReadBytes(product_ + "~kst12345.new"));
    ExpectSystemDirUntouched();
    EXPECT_EQ(OpenedThen({0x2320E8, 0x2320EC}), standIn_.Codes()) << DescribeCodes(standIn_.Codes());
}

TEST_F(DllSwitchWithHelperTest, DestinationHeldByAnotherProcessIsKept)
{
    ASSERT_TRUE(WriteBytes(product_ + "opengl32.dll", OriginalBytes));
    ExpectHeldDestinationKept(product_);
    ExpectSystemDirUntouched();
    EXPECT_EQ(OpenedThen({}), standIn_.Codes()) << DescribeCodes(standIn_.Codes());
}

TEST_F(DllSwitchWithHelperTest, EverySwitchFirstRemovesLeftovers)
{
    ASSERT_TRUE(WriteBytes(product_ + "opengl32.dll", Dx8Bytes));
    for (uint32_t type : {DRIVER_DX8, DRIVER_DX9})
        ExpectLeftoversRemovedBy(type, product_);
    ExpectSystemDirUntouched();
}

// Whatever fails, the redirection is not switched and nothing is left over.
// The helper is reached before anything is touched (a helper that cannot be
// reached would end the run there), but asked for nothing.
TEST_F(DllSwitchWithHelperTest, FailedSwitchSendsNoRedirection)
{
    EXPECT_EQ(0, ActivateDriver(4)) << "a type above 3";
    ASSERT_TRUE(DeleteFileA((install_ + "opengl32.dx8").c_str()));
    EXPECT_EQ(0, ActivateDriver(DRIVER_DX8)) << "a missing variant";

    ASSERT_TRUE(WriteBytes(product_ + "opengl32.dll", OriginalBytes));
    {
        FileHolder holder(product_ + "opengl32.dll", false);
        ASSERT_TRUE(holder.Holding());
        EXPECT_EQ(0, ActivateDriver(DRIVER_DX9)) << "a destination in use";
    }
    EXPECT_EQ(OriginalBytes, ReadBytes(product_ + "opengl32.dll"));
    EXPECT_EQ(Names{"opengl32.dll"}, ListDir(product_));

    RemoveTree(product_);
    EXPECT_EQ(0, ActivateDriver(DRIVER_DX7)) << "no product directory";
    EXPECT_FALSE(PathExists(product_));
    ExpectSystemDirUntouched();
    EXPECT_EQ(OpenedThen({}), standIn_.Codes()) << DescribeCodes(standIn_.Codes());
}

}  // namespace

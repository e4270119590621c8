// The DLL switch against what another program can do to its files at the
// worst moment: the variant deleted between the check that it exists and
// the copy (a race that cannot be timed from outside the process, so the
// deletion happens inside it, right after the comparison closes the
// variant), and a read-only "opengl32.dll". The old DLL stays whole and
// nothing is left beside it, on both families.
#include <string>
#include <vector>

#include "activation/activation.h"
#include "activation/file_copy.h"
#include "activation/file_steps.h"
#include "settings/settings.h"
#include "startup/os_kind.h"
#include "startup/run_state.h"
#include "startup/text_utils.h"
#include "support/helper_standin.h"
#include "support/program_test.h"

namespace {

typedef std::vector<std::string> Names;

const std::string OldDll = "opengl32.dll as it was before";
const std::string Variant(70000, '9');  // two chunks and a remainder

// The variant to delete, and whether a close let it go.
std::string Doomed;
int ClosesBeforeDeletion = -1;
int Closes = 0;

int CloseThenDelete(FILE *file)
{
    int result = StdioFileStreams.Close(file);
    ++Closes;
    // Deleting fails while any stream still has the file open; the first
    // close that lets it go is the comparison's last.
    if (ClosesBeforeDeletion < 0 && DeleteFileA(Doomed.c_str()))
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
        Doomed = install_ + "opengl32.dx9";
        ClosesBeforeDeletion = -1;
        Closes = 0;
    }

    void TearDown() override
    {
        FileStreams = StdioFileStreams;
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
        FileStreams.Close = CloseThenDelete;
        EXPECT_EQ(0, ActivateDriver(DRIVER_DX9));
        EXPECT_EQ(2, ClosesBeforeDeletion) << "deleted once the comparison closed both files, before the copy";
        EXPECT_FALSE(PathExists(Doomed));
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

// On XP the failed switch must not reach the helper either.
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
        EXPECT_EQ(std::vector<uint32_t>{}, standIn_.Codes()) << DescribeCodes(standIn_.Codes());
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

}  // namespace

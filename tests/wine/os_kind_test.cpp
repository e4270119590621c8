// DetectOsKind on each Windows version Wine emulates, and what the NT
// family decides in the settings store.
#include "common/os_kind.h"
#include "common/run_state.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "support/program_test.h"

KST_VERSION_FIXTURE(OsKindOnWin95, ProgramTest, "win95");
KST_VERSION_FIXTURE(OsKindOnWin98, ProgramTest, "win98");
KST_VERSION_FIXTURE(OsKindOnNT4, ProgramTest, "nt40");
KST_VERSION_FIXTURE(OsKindOnWin2k, ProgramTest, "win2k");
// No version is named for this fixture, so its test first checks that the default really is
// Windows XP.
class OsKindOnXP : public ProgramTest {};

TEST_F(OsKindOnWin95, IsWindows9x)
{
    DetectOsKind();
    // Windows 9x has no flag of its own among those checked: it is the case where both NT flags
    // are 0.
    EXPECT_EQ(0, OsKind.IsNT4);
    EXPECT_EQ(0, OsKind.IsNT5OrLater);
}

TEST_F(OsKindOnWin98, IsWindows9xAndRegistersTheDriverUnderWindows)
{
    DetectOsKind();
    EXPECT_EQ(0, OsKind.IsNT4);
    EXPECT_EQ(0, OsKind.IsNT5OrLater);
    // DetectOsKind has to come first, because the key that SaveSettings writes the driver under
    // depends on the family found: "Windows" here, "Windows NT" on XP.
    SaveSettings();
    EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\OpenGLDrivers",
                          "Kestrune")
                    .Exists);
}

TEST_F(OsKindOnNT4, IsNT4)
{
    DetectOsKind();
    EXPECT_EQ(1, OsKind.IsNT4);
    EXPECT_EQ(0, OsKind.IsNT5OrLater);
}

TEST_F(OsKindOnWin2k, IsNT5)
{
    DetectOsKind();
    // The two flags exclude each other. Windows 2000 is NT 5, so IsNT4 is 0 although the system
    // belongs to the NT family.
    EXPECT_EQ(0, OsKind.IsNT4);
    EXPECT_EQ(1, OsKind.IsNT5OrLater);
}

TEST_F(OsKindOnXP, IsNT5AndRegistersTheDriverUnderWindowsNT)
{
    ExpectEmulatedWindows("winxp");
    DetectOsKind();
    EXPECT_EQ(0, OsKind.IsNT4);
    EXPECT_EQ(1, OsKind.IsNT5OrLater);
    SaveSettings();
    EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\OpenGLDrivers",
                          "Kestrune")
                    .Exists);
}

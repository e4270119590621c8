// The platform classification by the version GetVersionExA reports.
#include <gtest/gtest.h>

#include "common/os_kind.h"

// Each row gives ClassifyOs a platform and a major version, then reads the two flags it leaves in
// the global OsKind. That state is shared, so it gets known values before a call and is cleared at
// the end.
TEST(ClassifyOs, FollowsThePlatformAndMajorVersion)
{
    struct Case {
        uint32_t Platform, Major;
        int IsNT4, IsNT5OrLater;
    } cases[] = {
        {0, 3, 0, 0},   // Win32s
        {1, 4, 0, 0},   // Windows 95, 98, Me
        {2, 3, 1, 0},   // NT 3.51
        {2, 4, 1, 0},   // NT 4
        {2, 5, 0, 1},   // 2000, XP
        {2, 6, 0, 1},   // later NT
    };
    for (const Case &c : cases) {
        // Both flags start at 1, so an expected 0 proves that ClassifyOs cleared the flag.
        OsKind = {1, 1};
        ClassifyOs(c.Platform, c.Major);
        EXPECT_EQ(c.IsNT4, OsKind.IsNT4) << "platform " << c.Platform << " major " << c.Major;
        EXPECT_EQ(c.IsNT5OrLater, OsKind.IsNT5OrLater) << "platform " << c.Platform << " major " << c.Major;
    }
    OsKind = {1, 0};
    ClassifyOs(3, 5);
    EXPECT_EQ(1, OsKind.IsNT4) << "an unknown platform leaves the flags unchanged";
    EXPECT_EQ(0, OsKind.IsNT5OrLater);
    OsKind = {};
}

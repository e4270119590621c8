// The log-level trackbar's positions and the stored values they stand for.
#include <gtest/gtest.h>

#include "ui/log_level.h"

TEST(LogLevel, TrackbarPositionForStoredValues)
{
    struct Case {
        uint32_t Logging, DebugLevel;
        int Position;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 2, 0}, {0, 9, 0},  // logging off: "Disabled" whatever the level
        {1, 0, 3}, {1, 1, 2}, {1, 2, 1},  // the level is 3 minus the position
        {2, 0, 3}, {2, 2, 1},             // crash-proof logging shows the same levels
        {1, 3, 1}, {2, 0xFFFFFFFF, 1},    // an unknown level: "Errors only", logging still on
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Position, TrackbarPositionFor(c.Logging, c.DebugLevel))
            << "for Logging " << c.Logging << ", DebugLevel " << c.DebugLevel;
}

TEST(LogLevel, StoredValuesForTrackbarPosition)
{
    struct Case {
        int Position, CrashProof;
        uint32_t Logging, DebugLevel;
    };
    // DebugLevel starts at 7 each time, so an unchanged level shows.
    const Case cases[] = {
        {0, 0, 0, 7}, {0, 1, 0, 7},  // off, the level left alone
        {1, 0, 1, 2}, {2, 0, 1, 1}, {3, 0, 1, 0},
        {1, 1, 2, 2}, {2, 1, 2, 1}, {3, 1, 2, 0},
        {-1, 1, 0, 7}, {4, 1, 0, 7},  // no trackbar value: off
    };
    for (const Case &c : cases) {
        uint32_t logging = 5, debugLevel = 7;
        LogSettingsForPosition(c.Position, c.CrashProof, &logging, &debugLevel);
        EXPECT_EQ(c.Logging, logging) << "Logging at position " << c.Position << ", crash-proof " << c.CrashProof;
        EXPECT_EQ(c.DebugLevel, debugLevel) << "DebugLevel at position " << c.Position << ", crash-proof "
                                            << c.CrashProof;
    }
    EXPECT_STREQ("Info, Warnings and Errors", LogLevelNames[3]);
}

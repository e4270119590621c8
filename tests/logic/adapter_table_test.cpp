// The adapter table's names and accessors, apart from any run-time.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "devices/adapter_table.h"
#include "support/program_state.h"

// Drives the global AdapterTable through its setter and accessors and checks their behaviour at
// the edges: a description that fills its field, indices just outside the table, and a reported
// count larger than the table. The tests write to the table directly, so it is cleared before and
// after each one.
class AdapterTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        ClearAdapterTable();
        AdapterTable.ReportedAdapterCount = 0;
    }
    void TearDown() override { SetUp(); }
};

TEST_F(AdapterTableTest, ANameIsTheDescriptionAndTheSuffixWithinTheField)
{
    struct Case {
        size_t Length;  // of the description, in a field of 512 bytes
        size_t Kept;    // of it in the name
    };
    const std::string suffix = " (DX9) ";
    // The suffix has 7 characters and the terminator takes one, so 512 - 7 - 1 = 504 characters of
    // the description fit. At 505 the description is cut and the suffix stays whole.
    for (Case c : {Case{10, 10}, Case{504, 504}, Case{505, 504}, Case{511, 504}, Case{512, 504}}) {
        char field[512];
        memset(field, 0, sizeof field);
        memset(field, 'D', c.Length);  // 512: no terminator at all
        // Filled with a visible character, so that a missing terminator shows up in the
        // comparison.
        memset(AdapterTable.AdapterNames[2], 'x', sizeof AdapterTable.AdapterNames[2]);
        memset(AdapterTable.AdapterNames[3], 'y', sizeof AdapterTable.AdapterNames[3]);
        SetAdapterName(2, field, sizeof field, suffix.c_str());
        EXPECT_EQ(std::string(c.Kept, 'D') + suffix, AdapterTable.AdapterNames[2]) << c.Length;
        EXPECT_EQ('y', AdapterTable.AdapterNames[3][0]) << "the next name is untouched: " << c.Length;
    }
}

TEST_F(AdapterTableTest, AccessorsAnswerOutsideTheTableWithNothing)
{
    strcpy(AdapterTable.AdapterNames[7], "Last (DX8) ");
    AdapterTable.AdapterHardwareFlags[7] = 1;
    SetAdapterName(8, "Beyond", 6, " (DX8) ");  // ignored
    EXPECT_STREQ("Last (DX8) ", AdapterName(7));
    EXPECT_EQ(1, AdapterIsHardware(7));
    for (int outside : {-1, 8, 1000}) {
        EXPECT_STREQ("", AdapterName(outside)) << outside;
        EXPECT_EQ(0, AdapterIsHardware(outside)) << outside;
    }
}

TEST_F(AdapterTableTest, AtMostEightAdaptersAreRecorded)
{
    // 0xFFFFFFFF is compared as unsigned and limited to 8, while AdapterCount returns the same
    // bits as an int, -1.
    for (uint32_t reported : {0u, 1u, 8u, 9u, 0xFFFFFFFFu}) {
        AdapterTable.ReportedAdapterCount = reported;
        EXPECT_EQ(reported < 8 ? reported : 8u, AdaptersToRecord()) << reported;
        EXPECT_EQ((int)reported, AdapterCount()) << "as reported";
    }
}

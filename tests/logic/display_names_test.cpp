// The limited-chip test and the suffixes that tell listed display devices
// apart.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "common/device_catalogue.h"
#include "devices/display_names.h"
#include "support/program_state.h"

// Checks how display devices are recognised and named, using small literal tables and the global
// DeviceCatalogue. The list and chip tests pass plain values and compare the returned 0 or 1. The
// suffix tests go through NamesAfterSuffixes, which fills the catalogue, runs
// AppendDisplaySuffixes on it in place and reads the names back. The last test calls
// CopyDeviceName on local buffers alone. Because the catalogue is shared by the whole process, the
// fixture resets the program state around each test.
class DisplayNames : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(DisplayNames, IsInListLooksAtTheFirstCountEntriesOnly)
{
    const uint32_t list[] = {7, 8, 9};
    // The result is compared with exactly 1, so another nonzero value would fail.
    EXPECT_EQ(1, IsInList(list, 7, 3));
    EXPECT_EQ(1, IsInList(list, 9, 3));
    EXPECT_EQ(0, IsInList(list, 9, 2)) << "the entry past count";
    EXPECT_EQ(0, IsInList(list, 6, 3));
    // 7 is the first entry, so reading even one element would find it; a count of zero or below
    // must search nothing.
    EXPECT_EQ(0, IsInList(list, 7, 0));
    EXPECT_EQ(0, IsInList(list, 7, -1));
}

// Both ids have to match as full 32-bit values: 0x11002 has 0x1002 in its low 16 bits, yet must
// not count as that vendor.
TEST_F(DisplayNames, LimitedChipsAreTheListedDeviceIdsOfVendor1002)
{
    struct Case {
        uint32_t Vendor, Device;
        int Limited;
    };
    const Case cases[] = {
        {0x1002, 0x4742, 1}, {0x1002, 0x4C51, 1},  // first list, both ends
        {0x1002, 0x4755, 1}, {0x1002, 0x4C47, 1},  // second list, both ends
        {0x1002, 0x4C48, 0}, {0x1002, 0x5144, 0},  // on neither list
        {0x10DE, 0x4C47, 0}, {0x8086, 0x4742, 0},  // another vendor
        {0x11002, 0x4C47, 0}, {0x1002, 0x14C47, 0},  // whole 32-bit values
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Limited, IsLimitedChip(c.Vendor, c.Device)) << std::hex << "vendor 0x" << c.Vendor
                                                                 << " device 0x" << c.Device;
    // These loops take their ids from the lists themselves, so they cover new entries but can't
    // notice a lost one; the literal ids in the table above do that for the list ends.
    for (uint32_t device : LimitedChipList1)
        EXPECT_EQ(1, IsLimitedChip(0x1002, device)) << std::hex << device;
    for (uint32_t device : LimitedChipList2)
        EXPECT_EQ(1, IsLimitedChip(0x1002, device)) << std::hex << device;
}

struct ListedDisplay {
    bool Primary;
    std::string Name;
};

// Neither the number of displays nor the name lengths are checked here: pass at most eight
// displays, and names of at most DeviceNameSize - 1 characters so that strcpy has room for the
// terminator.
static std::vector<std::string> NamesAfterSuffixes(const std::vector<ListedDisplay> &displays)
{
    // Clears every record, so that no flag or name of the previous case survives; the Guid check
    // in the full-name test also relies on these zeros.
    memset(DeviceCatalogue.DisplayDevices, 0, sizeof DeviceCatalogue.DisplayDevices);
    DeviceCatalogue.DisplayCount = (int)displays.size();
    for (size_t i = 0; i < displays.size(); ++i) {
        DeviceCatalogue.DisplayDevices[i].IsPrimary = displays[i].Primary;
        strcpy(DeviceCatalogue.DisplayDevices[i].Name, displays[i].Name.c_str());
    }
    AppendDisplaySuffixes();
    std::vector<std::string> names;
    for (size_t i = 0; i < displays.size(); ++i)
        names.push_back(DeviceCatalogue.DisplayDevices[i].Name);
    return names;
}

TEST_F(DisplayNames, SuffixesTellPrimarySecondaryAndMultiMonitorDevicesApart)
{
    struct Case {
        const char *Situation;
        std::vector<ListedDisplay> Displays;
        std::vector<std::string> Expected;
    };
    // Secondaries are numbered only when there are at least two and at least one bears the name
    // compared against; otherwise each gets "(Secondary)". For Card (primary), Addin, Card there
    // are two secondaries and one match, so both are numbered, in list order from 1.
    const Case cases[] = {
        {"primary and an add-in accelerator",
         {{true, "Card"}, {false, "Addin"}},
         {"Card (Primary)", "Addin (Secondary)"}},
        {"primary and two monitors of the same card",
         {{true, "Card"}, {false, "Card"}, {false, "Card"}},
         {"Card (Primary)", "Card (Multi-Monitor 1)", "Card (Multi-Monitor 2)"}},
        {"two secondaries that both differ from the primary",
         {{true, "Card"}, {false, "Addin A"}, {false, "Addin B"}},
         {"Card (Primary)", "Addin A (Secondary)", "Addin B (Secondary)"}},
        {"exactly one secondary, with the primary's name",
         {{true, "Card"}, {false, "Card"}},
         {"Card (Primary)", "Card (Secondary)"}},
        {"two secondaries, one with the primary's name: both are numbered",
         {{true, "Card"}, {false, "Addin"}, {false, "Card"}},
         {"Card (Primary)", "Addin (Multi-Monitor 1)", "Card (Multi-Monitor 2)"}},
        {"names compared case-sensitively",
         {{true, "Card"}, {false, "card"}, {false, "CARD"}},
         {"Card (Primary)", "card (Secondary)", "CARD (Secondary)"}},
        {"the primary listed second, monitors numbered around it",
         {{false, "Card"}, {true, "Card"}, {false, "Card"}},
         {"Card (Multi-Monitor 1)", "Card (Primary)", "Card (Multi-Monitor 2)"}},
        {"no primary: entry 0 is the name compared against",
         {{false, "Card"}, {false, "Other"}},
         {"Card (Multi-Monitor 1)", "Other (Multi-Monitor 2)"}},
        // With two primaries the names are compared against the last
        // one, and neither primary counts as a secondary.
        {"two primaries, secondaries named like the first",
         {{true, "Card A"}, {true, "Card B"}, {false, "Card A"}, {false, "Card A"}},
         {"Card A (Primary)", "Card B (Primary)", "Card A (Secondary)", "Card A (Secondary)"}},
        {"two primaries, a secondary named like the last, listed between them",
         {{true, "Card A"}, {false, "Card B"}, {true, "Card B"}, {false, "Other"}},
         {"Card A (Primary)", "Card B (Multi-Monitor 1)", "Card B (Primary)", "Other (Multi-Monitor 2)"}},
        {"two primaries of one name and a single secondary of that name",
         {{true, "Card"}, {true, "Card"}, {false, "Card"}},
         {"Card (Primary)", "Card (Primary)", "Card (Secondary)"}},
        {"two Direct3D 9 adapters: two blanks between the parts",
         {{true, "Fake (DX9) "}, {false, "Fake (DX9) "}},
         {"Fake (DX9)  (Primary)", "Fake (DX9)  (Secondary)"}},
        {"eight devices",
         {{true, "C"}, {false, "C"}, {false, "C"}, {false, "C"}, {false, "C"}, {false, "C"}, {false, "C"},
          {false, "C"}},
         {"C (Primary)", "C (Multi-Monitor 1)", "C (Multi-Monitor 2)", "C (Multi-Monitor 3)", "C (Multi-Monitor 4)",
          "C (Multi-Monitor 5)", "C (Multi-Monitor 6)", "C (Multi-Monitor 7)"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Expected, NamesAfterSuffixes(c.Displays)) << c.Situation;
}

// The name gives way to the suffix. " (Primary)" takes 10 characters, so DeviceNameSize - 11 of
// the N's remain; " (Multi-Monitor 1)" takes 18 and leaves DeviceNameSize - 19. The numbering also
// shows that the secondaries still match the primary's full name, although its stored name ends up
// cut.
TEST_F(DisplayNames, AFullNameKeepsItsSuffixAndStaysInsideTheField)
{
    std::string full(DeviceNameSize - 1, 'N');
    std::vector<std::string> names = NamesAfterSuffixes({{true, full}, {false, full}, {false, full}});
    // Stops the test here on a wrong count, since the lines below index up to names[2].
    ASSERT_EQ(3u, names.size());
    const std::string primary = " (Primary)", first = " (Multi-Monitor 1)", second = " (Multi-Monitor 2)";
    EXPECT_EQ(full.substr(0, full.size() - primary.size()) + primary, names[0]);
    EXPECT_EQ(full.substr(0, full.size() - first.size()) + first, names[1]);
    EXPECT_EQ(full.substr(0, full.size() - second.size()) + second, names[2]);
    GUID zero = {};
    EXPECT_TRUE(GuidEqual(zero, DeviceCatalogue.DisplayDevices[0].Guid)) << "the field after the name is untouched";
}

TEST_F(DisplayNames, CopyDeviceNameTakesAnUnterminatedFieldUpToTheNameSize)
{
    // Eight spare bytes filled with 'x' make a write just past DeviceNameSize visible without
    // leaving the array.
    char name[DeviceNameSize + 8];
    memset(name, 'x', sizeof name);
    std::string field(DeviceNameSize, 'D');  // no terminator in the field
    // All DeviceNameSize characters are offered, but the last place goes to the terminator, so one
    // 'D' is dropped.
    CopyDeviceName(name, field.data(), field.size());
    EXPECT_EQ(std::string(DeviceNameSize - 1, 'D'), std::string(name));
    EXPECT_EQ('x', name[DeviceNameSize]) << "nothing written past the name";

    // Four characters without a terminator: only the size passed tells the copy where to stop.
    const char shortField[4] = {'a', 'b', 'c', 'd'};
    // The buffer still holds the long run of D's, so "abcd" compares equal only if the copy writes
    // its own terminator.
    CopyDeviceName(name, shortField, sizeof shortField);
    EXPECT_STREQ("abcd", name);
    // A null source with size 0 must still overwrite the earlier "abcd" with an empty name.
    CopyDeviceName(name, nullptr, 0);
    EXPECT_STREQ("", name);
}

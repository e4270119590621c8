// The configuration window's decisions that need no window.
#include <gtest/gtest.h>

#include <string.h>

#include "devices/mappings.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "ui/advanced_options.h"
#include "ui/centering_rules.h"
#include "ui/configuration_notes.h"
#include "ui/log_level.h"
#include "ui/version_line.h"

// Plain functions turn stored settings, device facts and rectangles into what the configuration
// window shows, and turn control positions back into settings. The log level and the check boxes
// are tested in both directions, since loading and storing have to agree. The tables cover values
// no control can produce, such as position -1 or an unknown driver type, and pin the fallback for
// them. The check box test edits its own copy of DefaultSettings, so its changes reach no other
// test.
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
        // No row expects a Logging of 5, so a call that failed to write it would show in every
        // row.
        uint32_t logging = 5, debugLevel = 7;
        LogSettingsForPosition(c.Position, c.CrashProof, &logging, &debugLevel);
        EXPECT_EQ(c.Logging, logging) << "Logging at position " << c.Position << ", crash-proof " << c.CrashProof;
        EXPECT_EQ(c.DebugLevel, debugLevel) << "DebugLevel at position " << c.Position << ", crash-proof "
                                            << c.CrashProof;
    }
    // Index 3 is the trackbar position, not the DebugLevel: position 3 stores level 0, the most
    // detailed one.
    EXPECT_STREQ("Info, Warnings and Errors", LogLevelNames[3]);
}

// Finds a box by its control id in the table. A miss fails the test but does not stop it: a
// reference has to be returned, so the caller goes on with the first box and its later failures
// mean little.
static const CheckBoxField &BoxFor(int id)
{
    for (const CheckBoxField &box : AdvancedCheckBoxes) {
        if (box.ControlId == id)
            return box;
    }
    ADD_FAILURE() << "no check box " << id;
    return AdvancedCheckBoxes[0];
}

TEST(AdvancedCheckBoxes, CadPrecisionIsTheInverseOfFastFPU)
{
    SettingsRecord settings = DefaultSettings;
    const CheckBoxField &cad = BoxFor(IDC_CAD_PRECISION);
    settings.FastFPU = 0;
    EXPECT_TRUE(CheckBoxShows(cad, settings));
    settings.FastFPU = 1;
    EXPECT_FALSE(CheckBoxShows(cad, settings));
    // FastFPU is 1 at this point, so the 0 expected next can only come from this call. The clear
    // that follows flips it back to 1.
    StoreCheckBox(cad, 1, settings);
    EXPECT_EQ(0u, settings.FastFPU) << "checked";
    StoreCheckBox(cad, 0, settings);
    EXPECT_EQ(1u, settings.FastFPU) << "clear";

    const CheckBoxField &mipmaps = BoxFor(IDC_MIPMAPPING);
    // Loading accepts 4 as checked, but storing writes a plain 1, so a load and store round trip
    // normalizes the value.
    settings.UseMipmaps = 4;
    EXPECT_TRUE(CheckBoxShows(mipmaps, settings)) << "any nonzero value shows as checked";
    StoreCheckBox(mipmaps, 1, settings);
    EXPECT_EQ(1u, settings.UseMipmaps);
}

TEST(ListPositions, NoSelectionNeverReachesTheSettings)
{
    // The arguments are the list position, the list length and the value to keep. A position
    // outside 0 to length - 1 yields the kept value, so -1 is not stored as a huge unsigned
    // number.
    EXPECT_EQ(7u, ListValueOrKept(-1, TnlListLength, 7)) << "no selection keeps the loaded value";
    EXPECT_EQ(3u, ListValueOrKept(3, TnlListLength, 0));
    EXPECT_EQ(1u, ListValueOrKept(3, MultisampleListLength, 1)) << "past the list";

    struct Case {
        int Position, Count, Index;
    };
    // An index equal to the count is already out of range: of 3 devices the valid positions are 0
    // to 2, so 3 falls back to device 0, as -1 does.
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 0},  // an empty list shows one default entry
        {2, 3, 2}, {3, 3, 0}, {-1, 3, 0}, {7, 8, 7}, {8, 8, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Index, DisplayIndexInRange(c.Position, c.Count))
            << "position " << c.Position << " of " << c.Count << " display devices";
}

TEST(ConfigurationNotes, WarningsTakePrecedence)
{
    struct Case {
        NotesInput Input;
        int Note;
    };
    // Rows set several conditions at once to pin their order. With DirectX 9, no hardware device
    // and software checked, the note is IDS_NO_DIRECT3D; making the display secondary changes it
    // to IDS_FULLSCREEN_ONLY, and lacking features changes it again to IDS_LACKS_FEATURES.
    const Case cases[] = {
        {{DRIVER_DX7, 0, 0, 1, 0}, IDS_CONFIGURED_DX7},
        {{DRIVER_DX8, 0, 0, 1, 0}, IDS_CONFIGURED_DX8},
        {{DRIVER_DX9, 0, 0, 1, 0}, IDS_CONFIGURED_DX9},
        {{DRIVER_DX9, 1, 1, 1, 0}, IDS_NO_DIRECT3D},  // no hardware device, over the software warning
        {{DRIVER_DX9, 0, 1, 1, 0}, IDS_SOFTWARE_RENDERING},
        {{DRIVER_DX9, 1, 1, 0, 0}, IDS_FULLSCREEN_ONLY},  // a secondary display, over both
        {{DRIVER_DX9, 1, 1, 0, 1}, IDS_LACKS_FEATURES},   // lacking features, over everything
        {{DRIVER_DISABLED, 1, 1, 0, 1}, IDS_PRODUCT_DISABLED},
        {{7, 0, 0, 1, 0}, IDS_PRODUCT_DISABLED},  // an unknown driver type counts as disabled
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Note, ConfigurationNoteId(c.Input))
            << "driver " << c.Input.Driver << ", no hardware " << c.Input.NoHardwareDevice << ", software "
            << c.Input.SoftwareChecked << ", primary " << c.Input.DisplayIsPrimary << ", lacking "
            << c.Input.LacksFeatures;
}

TEST(VersionLine, PlaceholdersFilledInOrderAndBounded)
{
    const char *const parts[] = {VersionMajor, VersionMinor, BuildDate};
    char line[80];
    FormatWithTexts(line, sizeof line, "Version %s.%s (%s)", parts, 3);
    EXPECT_STREQ("Version 4.0 (Sep 18 2003)", line);

    // The count of 1 limits what may be read, although the array holds three texts: the second
    // placeholder must not pick up VersionMinor.
    FormatWithTexts(line, sizeof line, "%s-%s", parts, 1);
    EXPECT_STREQ("4-", line) << "a placeholder without a text becomes empty";

    char small[8];
    memset(small, 'x', sizeof small);
    // A size of 6 leaves room for five characters and the terminator at small[5], so small[6] has
    // to keep its 'x'.
    FormatWithTexts(small, 6, "Version %s.%s (%s)", parts, 3);
    EXPECT_STREQ("Versi", small) << "cut to the buffer";
    EXPECT_EQ('x', small[6]) << "nothing written past the size given";

    // A percent sign at the very end starts no placeholder and is copied as it stands.
    FormatWithTexts(line, sizeof line, "100%", parts, 3);
    EXPECT_STREQ("100%", line);
}

TEST(Centering, OriginOfTheWindow)
{
    struct Case {
        const char *What;
        ScreenRect Reference, Window;
        int Desktop;
        ScreenPoint Origin;
    };
    // Offset reference: 100 + (400 - 200) / 2 = 200 across and 50 + (400 - 100) / 2 = 200 down. If
    // half the difference is negative, both axes use the screen instead: (1024 - 200) / 2 = 412
    // and (768 - 100) / 2 = 334, though the height alone would fit. One unit too wide gives -1 / 2
    // = 0 and stays on the reference. A result left of or above the screen becomes 0, as for the
    // window 1100 wide.
    const Case cases[] = {
        {"on the desktop", {0, 0, 1024, 768}, {5, 5, 405, 305}, 1, {312, 234}},
        {"on an offset reference", {100, 50, 500, 450}, {0, 0, 200, 100}, 0, {200, 200}},
        {"one unit wider: dx truncates to 0", {100, 50, 300, 450}, {0, 0, 201, 100}, 0, {100, 200}},
        {"odd difference truncates", {0, 0, 1024, 768}, {0, 0, 101, 101}, 1, {461, 333}},
        {"wider than the desktop", {0, 0, 1024, 768}, {0, 0, 1100, 400}, 1, {0, 184}},
        {"taller than the desktop", {0, 0, 1024, 768}, {0, 0, 400, 900}, 1, {312, 0}},
        {"larger than its reference: screen centre", {300, 300, 400, 400}, {0, 0, 200, 100}, 0, {412, 334}},
        {"larger than the screen too", {300, 300, 400, 400}, {0, 0, 1200, 100}, 0, {0, 334}},
    };
    for (const Case &c : cases) {
        ScreenPoint origin = CenteredOrigin(c.Reference, c.Window, c.Desktop, 1024, 768);
        EXPECT_EQ(c.Origin.X, origin.X) << c.What;
        EXPECT_EQ(c.Origin.Y, origin.Y) << c.What;
    }
}

TEST(Centering, LogoLeftEdge)
{
    // Half the difference of the widths, (400 - 200) / 2 = 100; the 50 is not added. The next case
    // gives (150 - 200) / 2 = -25 and, unlike CenteredOrigin, is not raised to 0.
    EXPECT_EQ(100, CenteredLogoLeft({50, 0, 450, 100}, {0, 0, 200, 20})) << "not offset by the reference's left";
    EXPECT_EQ(-25, CenteredLogoLeft({0, 0, 150, 10}, {10, 0, 210, 30})) << "a wider logo goes left of 0";
}

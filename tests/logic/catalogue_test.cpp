// The catalogue's limits and its mapping helpers. The values it starts
// from are read in a fresh process (start_values_test.cpp): here they
// would only show the tests' own reset.
#include <gtest/gtest.h>

#include "common/device_catalogue.h"
#include "devices/mappings.h"
#include "devices/selection.h"
#include "settings/settings.h"
#include "support/program_state.h"

// Sets up the global device catalogue and Settings by hand and checks the helpers that translate
// between list positions, driver types, rendering indices and saved selections. Much of it
// concerns the gap between what a page lists and what the catalogue holds: a hardware device is
// left out of the rendering list, so positions after it are shifted by one. The helpers read
// global state, so each test sets the fields it needs after the reset in SetUp, and TearDown
// resets them again.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(Catalogue, Limits)
{
    EXPECT_EQ(8, MaxDisplayDevices);
    EXPECT_EQ(16, MaxRenderDevices);
    EXPECT_EQ(512u, sizeof(DeviceCatalogue.DisplayDevices[0].Name));
    EXPECT_EQ(16u, sizeof(DeviceCatalogue.DisplayDevices[0].Guid));
}

TEST_F(Catalogue, DriverListPositionsAndTypes)
{
    const uint32_t types[] = {DRIVER_DX7, DRIVER_DX8, DRIVER_DX9, DRIVER_DISABLED};
    for (int position = 0; position < 4; ++position) {
        EXPECT_EQ(types[position], DriverTypeForListIndex(position)) << "position " << position;
        EXPECT_EQ(position, ListIndexForDriverType(types[position])) << "type " << types[position];
    }
    // The two directions fall back differently: an unknown position means disabled, whereas an
    // unknown type selects position 0, the DX7 entry.
    EXPECT_EQ(DRIVER_DISABLED, DriverTypeForListIndex(-1)) << "a list without a selection";
    EXPECT_EQ(DRIVER_DISABLED, DriverTypeForListIndex(4));
    EXPECT_EQ(0, ListIndexForDriverType(4));
    EXPECT_EQ(0, ListIndexForDriverType(0xFFFFFFFFu));
}

TEST_F(Catalogue, DirectXVersionForEachType)
{
    EXPECT_EQ(7, DirectXVersionFor(DRIVER_DX7));
    EXPECT_EQ(8, DirectXVersionFor(DRIVER_DX8));
    EXPECT_EQ(9, DirectXVersionFor(DRIVER_DX9));
    EXPECT_EQ(-1, DirectXVersionFor(DRIVER_DISABLED));
    EXPECT_EQ(-1, DirectXVersionFor(4));
}

// The DirectX 8/9 lists: the hardware pseudo-device at 0, the reference
// device at 1; the page lists the reference device and then the API-only
// entry, so ListedHardwareIndex is 0 and LastSoftwareEntry 0.
TEST_F(Catalogue, RenderChoiceWithAHardwareDeviceFirst)
{
    Settings.CurrentDriver = DRIVER_DX9;
    DeviceCatalogue.ListedHardwareIndex = 0;
    DeviceCatalogue.LastSoftwareEntry = 0;
    struct Case {
        int Position, HardwareChecked, Index;
        uint32_t Mode;
    } cases[] = {
        {0, 0, 1, RENDER_SOFTWARE},
        {1, 0, 2, RENDER_API_ONLY},
        {0, 1, 0, RENDER_HARDWARE},
        {1, 1, 0, RENDER_HARDWARE},
    };
    // With the hardware box checked, the position is ignored and the hardware index 0 comes back.
    // Unchecked, both positions lie at or after the hardware device and move up by one: position 0
    // gives index 1 and position 1 gives index 2. Index 2 is past the last software entry, so its
    // mode is API-only.
    for (const Case &c : cases) {
        int index = RenderIndexForChoice(c.Position, c.HardwareChecked);
        EXPECT_EQ(c.Index, index) << "position " << c.Position << " hardware " << c.HardwareChecked;
        EXPECT_EQ(c.Mode, RenderingModeFor(index)) << "index " << index;
    }
}

TEST_F(Catalogue, RenderChoiceWithTheHardwareDeviceInTheMiddle)
{
    // Rendering list: software 0, hardware 1, software 2; the page lists 0
    // and 2 at positions 0 and 1 and the API-only entry at 2.
    Settings.CurrentDriver = DRIVER_DX7;
    DeviceCatalogue.ListedHardwareIndex = 1;
    // This is a position in the page's list, not a rendering index: position 1 is software device
    // 2.
    DeviceCatalogue.LastSoftwareEntry = 1;
    // Position 0 comes before the hardware device and stays as it is; positions 1 and 2 skip index
    // 1 and become 2 and 3.
    EXPECT_EQ(0, RenderIndexForChoice(0, 0));
    EXPECT_EQ(2, RenderIndexForChoice(1, 0));
    EXPECT_EQ(3, RenderIndexForChoice(2, 0));
    EXPECT_EQ(RENDER_SOFTWARE, RenderingModeFor(0));
    EXPECT_EQ(RENDER_HARDWARE, RenderingModeFor(1));
    EXPECT_EQ(RENDER_SOFTWARE, RenderingModeFor(2));
    EXPECT_EQ(RENDER_API_ONLY, RenderingModeFor(3));
}

TEST_F(Catalogue, RenderChoiceWithoutHardwareMapsPositionsToThemselves)
{
    Settings.CurrentDriver = DRIVER_DX7;
    // -1 means that no hardware device is listed, so nothing is skipped, and the checked box
    // passed below has no device to select.
    DeviceCatalogue.ListedHardwareIndex = -1;
    DeviceCatalogue.LastSoftwareEntry = 1;
    for (int position = 0; position < 3; ++position)
        EXPECT_EQ(position, RenderIndexForChoice(position, 1)) << "position " << position;
    EXPECT_EQ(RENDER_SOFTWARE, RenderingModeFor(1));
    EXPECT_EQ(RENDER_API_ONLY, RenderingModeFor(2)) << "the entry after the last software device";
    // With no software entry the API-only entry moves up to index 0.
    DeviceCatalogue.LastSoftwareEntry = -1;
    EXPECT_EQ(RENDER_API_ONLY, RenderingModeFor(0)) << "no software device listed at all";
}

TEST_F(Catalogue, NoRenderingWhileDisabled)
{
    Settings.CurrentDriver = DRIVER_DISABLED;
    DeviceCatalogue.ListedHardwareIndex = 0;
    DeviceCatalogue.LastSoftwareEntry = 0;
    // The disabled driver comes before the index: 0 would be the hardware device and 1 a software
    // device under another driver.
    for (int index : {-1, 0, 1, 2, 16})
        EXPECT_EQ(RENDER_NONE, RenderingModeFor(index)) << "index " << index;
}

TEST_F(Catalogue, SelectedRecordsOutsideTheArraysAreEmpty)
{
    // The last element of each array is marked, so the checks below can tell it from an empty
    // record if an outside selection were clamped to the end.
    DeviceCatalogue.DisplayDevices[7].IsPrimary = 1;
    DeviceCatalogue.RenderDevices[15].IsHardware = 1;
    DeviceCatalogue.SelectedDisplay = 7;
    DeviceCatalogue.SelectedRender = 15;
    EXPECT_EQ(&DeviceCatalogue.DisplayDevices[7], &SelectedDisplayRecord());
    EXPECT_EQ(&DeviceCatalogue.RenderDevices[15], &SelectedRenderRecord());
    // 16 is the first index past the rendering devices, and it is outside the shorter display
    // array as well.
    for (int outside : {-1, 16, 1000}) {
        DeviceCatalogue.SelectedDisplay = outside;
        DeviceCatalogue.SelectedRender = outside;
        const DeviceRecord &display = SelectedDisplayRecord();
        const DeviceRecord &render = SelectedRenderRecord();
        EXPECT_EQ(0, display.IsPrimary);
        EXPECT_STREQ("", display.Name);
        EXPECT_EQ(0, render.IsHardware);
        EXPECT_TRUE(GuidEqual(GUID{}, render.Guid)) << "selection " << outside;
    }
}

// The one rule by which start-up and the Settings page choose the display
// device the saved settings name.
TEST_F(Catalogue, DisplaySelectionForTheSavedSettings)
{
    const GUID second = {0x2222, 0, 0, {0}};
    // Positions 0 to 2 are listed, so a saved position of 3 is the first one out of range.
    DeviceCatalogue.DisplayCount = 3;
    // Two devices share the GUID, which shows that the search stops at the first match.
    DeviceCatalogue.DisplayDevices[1].Guid = second;
    DeviceCatalogue.DisplayDevices[2].Guid = second;
    struct Case {
        const char *What;
        uint32_t Driver;
        uint32_t Adapter;
        GUID Saved;
        // Mostly 5, which is no listed position, so a result of 5 can come only from the fallback.
        int Fallback;
        int Selection;
    } cases[] = {
        {"DX9 by position", DRIVER_DX9, 2, {}, 5, 2},
        {"DX8 by position, the GUID not looked at", DRIVER_DX8, 0, second, 5, 0},
        {"DX9, a position no longer listed", DRIVER_DX9, 3, {}, 5, 0},
        {"DX8, a position that reads as negative", DRIVER_DX8, 0xFFFFFFFF, {}, 5, 0},
        {"disabled", DRIVER_DISABLED, 2, second, 5, 0},
        {"DX7 by GUID: the first that carries it", DRIVER_DX7, 0, second, 5, 1},
        {"DX7, a GUID no longer listed", DRIVER_DX7, 2, {0x9999, 0, 0, {0}}, 5, 5},
        {"a stored type above 3 also by GUID", 4, 2, second, 0, 1},
    };
    // DX8 and DX9 take the saved position if it is below DisplayCount and otherwise 0, without
    // using the fallback: 2 stays 2, while 3 and 0xFFFFFFFF give 0. DX7 and the unknown type 4
    // search for the saved GUID and use the fallback when it is not found, as with 0x9999, which
    // gives 5. Disabled gives 0 even though both the saved position and the GUID would match a
    // device.
    for (const Case &c : cases) {
        Settings.Adapter = c.Adapter;
        Settings.DDGuid = c.Saved;
        EXPECT_EQ(c.Selection, DisplaySelectionFor(c.Driver, c.Fallback)) << c.What;
    }
}

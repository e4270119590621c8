// The selection rules: default devices for a driver variant, and the saved
// device identities mapped back to list positions.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "common/device_catalogue.h"
#include "devices/selection.h"
#include "settings/settings.h"
#include "support/program_state.h"

// Drives ResetDeviceSelection, ResolveSavedSelection and DisplaySelectionFor over hand-filled
// device lists and checks the positions and settings that come out. The fixture resets the shared
// state around each test; ListDisplays and ListRenderDevices then fill DeviceCatalogue in place of
// a real enumeration. A reset goes from the lists to the settings, while a resolve goes from the
// saved settings back to list positions. Devices carry numbered GUIDs, so a test names a saved
// device by the number its entry was given.
static GUID TestGuid(unsigned number)
{
    // The number goes into the first field whole and into the last as its low byte: 1 and 0x101
    // share the last byte but differ in the first field.
    GUID guid = {0xA0000000u + number, 0x11, 0x22, {1, 2, 3, 4, 5, 6, 7, (unsigned char)number}};
    return guid;
}

class Selection : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
    // Lists built for the current driver, as the enumerations leave them.
    void ListDisplays(uint32_t driver, int count)
    {
        Settings.CurrentDriver = driver;
        // Marking both lists as built for this driver keeps an enumeration from seeing them as
        // stale; the reset test for the current driver sets -1 here to get the opposite.
        DeviceCatalogue.DisplayListDriver = DeviceCatalogue.RenderListDriver = (int)driver;
        DeviceCatalogue.DisplayCount = count;
        for (int i = 0; i < count; ++i) {
            DeviceCatalogue.DisplayDevices[i].IsPrimary = i == 0;
            // Entry 0 is the primary display with the zero GUID, and entry i after it carries
            // TestGuid(i). A zero DDGuid therefore matches the primary.
            DeviceCatalogue.DisplayDevices[i].Guid = i == 0 ? GUID{} : TestGuid(i);
        }
    }
    // Each number is one device's IsHardware flag, in list order: {0, 1, 1} is a software device
    // followed by two hardware ones.
    void ListRenderDevices(const std::vector<int> &hardware)
    {
        DeviceCatalogue.RenderCount = (int)hardware.size();
        for (size_t i = 0; i < hardware.size(); ++i) {
            DeviceCatalogue.RenderDevices[i].IsHardware = hardware[i];
            // Numbering from 0x100 keeps these GUIDs apart from the displays'; position 1 is
            // TestGuid(0x101).
            DeviceCatalogue.RenderDevices[i].Guid = TestGuid(0x100 + (unsigned)i);
        }
    }
};

TEST_F(Selection, ResetPicksTheFirstHardwareDevice)
{
    ListDisplays(DRIVER_DX7, 2);
    ListRenderDevices({0, 1, 1});
    // Both start at 1 so that the zeros checked below can only come from the reset.
    DeviceCatalogue.SelectedDisplay = 1;
    Settings.Adapter = 1;
    ResetDeviceSelection(DRIVER_DX7);
    EXPECT_EQ(0, DeviceCatalogue.SelectedDisplay);
    EXPECT_EQ(0u, Settings.Adapter);
    EXPECT_TRUE(GuidEqual(DeviceCatalogue.DisplayDevices[0].Guid, Settings.DDGuid));
    // Positions 1 and 2 are both hardware, and the search stops at the first of them.
    EXPECT_EQ(1, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_HARDWARE, Settings.Rendering);
    EXPECT_TRUE(GuidEqual(TestGuid(0x101), Settings.D3DGuid));
}

TEST_F(Selection, ResetWithoutHardwareDeviceTakesTheFirstAsSoftware)
{
    ListDisplays(DRIVER_DX7, 1);
    ListRenderDevices({0, 0});
    // Starting on the second device shows that the reset moves the selection back to 0.
    DeviceCatalogue.SelectedRender = 1;
    ResetDeviceSelection(DRIVER_DX7);
    EXPECT_EQ(0, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_SOFTWARE, Settings.Rendering);
    EXPECT_TRUE(GuidEqual(TestGuid(0x100), Settings.D3DGuid));
}

TEST_F(Selection, ResetWithAnEmptyRenderingListStoresAZeroGuid)
{
    ListDisplays(DRIVER_DX9, 1);
    // A GUID left from an earlier choice must be overwritten even though no listed device can
    // supply a new one.
    Settings.D3DGuid = TestGuid(5);
    ResetDeviceSelection(DRIVER_DX9);
    EXPECT_EQ(0, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_SOFTWARE, Settings.Rendering);
    EXPECT_TRUE(GuidEqual(GUID{}, Settings.D3DGuid));
}

TEST_F(Selection, ResetForTheCurrentDriverDoesNotEnumerate)
{
    ListDisplays(DRIVER_DX7, 2);
    ListRenderDevices({1});
    // Caches that would make an enumeration rebuild both lists.
    DeviceCatalogue.DisplayListDriver = DeviceCatalogue.RenderListDriver = -1;
    ResetDeviceSelection(DRIVER_DX7);
    EXPECT_EQ(2, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(1, DeviceCatalogue.RenderCount);
    // A rebuilt list would be marked with its driver, so -1 still standing in both shows that the
    // hand-filled lists were used as they are.
    EXPECT_EQ(-1, DeviceCatalogue.DisplayListDriver);
    EXPECT_EQ(-1, DeviceCatalogue.RenderListDriver);
}

TEST_F(Selection, ResetToDisabledEmptiesTheListsAndSelectsNothing)
{
    ListDisplays(DRIVER_DX7, 2);
    ListRenderDevices({0, 1});
    DeviceCatalogue.SelectedDisplay = DeviceCatalogue.SelectedRender = 1;
    Settings.DDGuid = TestGuid(1);
    ResetDeviceSelection(DRIVER_DISABLED);
    // The test starts from DRIVER_DX7, so the reset itself has to store the new driver.
    EXPECT_EQ((uint32_t)DRIVER_DISABLED, Settings.CurrentDriver);
    EXPECT_EQ(0, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(0, DeviceCatalogue.RenderCount);
    EXPECT_EQ(0, DeviceCatalogue.SelectedDisplay);
    EXPECT_EQ(0, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_NONE, Settings.Rendering);
    EXPECT_TRUE(GuidEqual(TestGuid(1), Settings.DDGuid)) << "the saved display is left alone";
}

TEST_F(Selection, ResolveWhileDisabledSelectsNothing)
{
    ListDisplays(DRIVER_DISABLED, 0);
    // Stale positions and a stale mode have to be cleared, and the call still counts as a success.
    DeviceCatalogue.SelectedDisplay = DeviceCatalogue.SelectedRender = 3;
    Settings.Rendering = RENDER_HARDWARE;
    EXPECT_EQ(1, ResolveSavedSelection());
    EXPECT_EQ(0, DeviceCatalogue.SelectedDisplay);
    EXPECT_EQ(0, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_NONE, Settings.Rendering);
}

TEST_F(Selection, ResolveFindsTheSavedDevicesByGuid)
{
    ListDisplays(DRIVER_DX7, 3);
    ListRenderDevices({0, 0, 1});
    Settings.DDGuid = TestGuid(2);
    // This GUID belongs to position 1, which is listed as software. The saved hardware mode must
    // survive all the same, so a resolve does not derive the mode from the device it finds.
    Settings.D3DGuid = TestGuid(0x101);
    Settings.Rendering = RENDER_HARDWARE;
    EXPECT_EQ(1, ResolveSavedSelection());
    EXPECT_EQ(2, DeviceCatalogue.SelectedDisplay);
    EXPECT_EQ(1, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_HARDWARE, Settings.Rendering) << "the saved mode stands";
}

TEST_F(Selection, ResolveFallsBackToTheFirstDisplayForAnUnknownGuid)
{
    ListDisplays(DRIVER_DX7, 3);
    ListRenderDevices({1});
    DeviceCatalogue.SelectedDisplay = 2;
    // Displays 0 to 2 carry the zero GUID, TestGuid(1) and TestGuid(2), so 9 matches none. A
    // missing display alone does not make the resolve fail.
    Settings.DDGuid = TestGuid(9);
    Settings.D3DGuid = TestGuid(0x100);
    EXPECT_EQ(1, ResolveSavedSelection());
    EXPECT_EQ(0, DeviceCatalogue.SelectedDisplay);
}

TEST_F(Selection, ResolveTakesTheSavedAdapterForDirect3D8And9)
{
    struct Case {
        uint32_t Driver;
        uint32_t Adapter;
        int Expected;
    };
    // Two displays are listed, so adapters 0 and 1 are in range: 1 maps to itself, while 2, 7 and
    // 0xFFFFFFFF fall back to 0.
    const Case cases[] = {
        {DRIVER_DX9, 1, 1},           // even though the zero DDGuid matches entry 0
        {DRIVER_DX8, 1, 1},
        {DRIVER_DX9, 2, 0},           // one past the list: an adapter removed since
        {DRIVER_DX8, 7, 0},
        {DRIVER_DX9, 0xFFFFFFFF, 0},  // a negative value as stored
    };
    for (const Case &c : cases) {
        // The resolve takes the driver from Settings.CurrentDriver, which ListDisplays sets anew
        // for each case.
        ListDisplays(c.Driver, 2);
        ListRenderDevices({1, 0});
        Settings.DDGuid = GUID{};
        Settings.Adapter = c.Adapter;
        Settings.D3DGuid = TestGuid(0x100);
        EXPECT_EQ(1, ResolveSavedSelection());
        EXPECT_EQ(c.Expected, DeviceCatalogue.SelectedDisplay) << "driver " << c.Driver << " adapter " << c.Adapter;
        // Only the position falls back. Keeping the saved number lets it apply again if the
        // adapter returns.
        EXPECT_EQ(c.Adapter, Settings.Adapter) << "the saved value itself is kept";
    }
}

TEST_F(Selection, ResolveApiOnlyTakesThePositionAfterTheSoftwareDevices)
{
    ListDisplays(DRIVER_DX7, 1);
    ListRenderDevices({1, 0});
    Settings.Rendering = RENDER_API_ONLY;
    Settings.D3DGuid = TestGuid(0x101);  // would be found, but is not looked for
    EXPECT_EQ(1, ResolveSavedSelection());
    EXPECT_EQ(0, DeviceCatalogue.SelectedRender) << "at start-up nothing has been listed yet";

    // The position is the one after LastSoftwareEntry: 0 gives 1. Entry 1 also carries the saved
    // GUID, so the 0 from the first call is what shows that the GUID plays no part.
    DeviceCatalogue.LastSoftwareEntry = 0;
    EXPECT_EQ(1, ResolveSavedSelection());
    EXPECT_EQ(1, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_API_ONLY, Settings.Rendering);
}

TEST_F(Selection, ResolveReportsASavedRenderingDeviceThatIsGone)
{
    ListDisplays(DRIVER_DX7, 1);
    ListRenderDevices({1, 0});
    DeviceCatalogue.SelectedRender = 1;
    Settings.Rendering = RENDER_SOFTWARE;
    // The render list holds 0x100 and 0x101 only, so the lookup fails. The caller learns of it
    // from the 0, while the position moves from 1 to 0 and the mode stays.
    Settings.D3DGuid = TestGuid(0x1FF);
    EXPECT_EQ(0, ResolveSavedSelection());
    EXPECT_EQ(0, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_SOFTWARE, Settings.Rendering);
}

// The one rule by which start-up and the Settings page choose the display
// device the saved settings name.
TEST_F(Selection, DisplaySelectionForTheSavedSettings)
{
    const GUID second = {0x2222, 0, 0, {0}};
    DeviceCatalogue.DisplayCount = 3;
    DeviceCatalogue.DisplayDevices[1].Guid = second;
    // Entries 1 and 2 share a GUID, so the result tells which of them the search reaches first.
    DeviceCatalogue.DisplayDevices[2].Guid = second;
    struct Case {
        const char *What;
        uint32_t Driver;
        uint32_t Adapter;
        GUID Saved;
        // A fallback of 5 lies outside the three listed displays, so a result of 5 can only be the
        // fallback handed back. Lookups by position never use it: they give 0 when out of range.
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
    for (const Case &c : cases) {
        Settings.Adapter = c.Adapter;
        Settings.DDGuid = c.Saved;
        // The driver is passed as an argument, so Settings.CurrentDriver needs no value here.
        EXPECT_EQ(c.Selection, DisplaySelectionFor(c.Driver, c.Fallback)) << c.What;
    }
}

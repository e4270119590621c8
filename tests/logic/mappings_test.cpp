// The mappings between the Settings page's list positions, device indices,
// driver types, DirectX versions and rendering modes.
#include <gtest/gtest.h>

#include <vector>

#include "common/device_catalogue.h"
#include "devices/mappings.h"
#include "settings/settings.h"
#include "support/program_state.h"

class Mappings : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(Mappings, DriverListPositionsAndTypes)
{
    const uint32_t types[] = {DRIVER_DX7, DRIVER_DX8, DRIVER_DX9, DRIVER_DISABLED};
    for (int position = 0; position < 4; ++position) {
        EXPECT_EQ(types[position], DriverTypeForListIndex(position)) << "position " << position;
        EXPECT_EQ(position, ListIndexForDriverType(types[position])) << "type " << types[position];
    }
    EXPECT_EQ(DRIVER_DISABLED, DriverTypeForListIndex(-1)) << "a list without a selection";
    EXPECT_EQ(DRIVER_DISABLED, DriverTypeForListIndex(4));
    EXPECT_EQ(0, ListIndexForDriverType(4));
    EXPECT_EQ(0, ListIndexForDriverType(0xFFFFFFFFu));
}

TEST_F(Mappings, DirectXVersionForEachType)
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
TEST_F(Mappings, RenderChoiceWithAHardwareDeviceFirst)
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
    for (const Case &c : cases) {
        int index = RenderIndexForChoice(c.Position, c.HardwareChecked);
        EXPECT_EQ(c.Index, index) << "position " << c.Position << " hardware " << c.HardwareChecked;
        EXPECT_EQ(c.Mode, RenderingModeFor(index)) << "index " << index;
    }
}

TEST_F(Mappings, RenderChoiceWithTheHardwareDeviceInTheMiddle)
{
    // Rendering list: software 0, hardware 1, software 2; the page lists 0
    // and 2 at positions 0 and 1 and the API-only entry at 2.
    Settings.CurrentDriver = DRIVER_DX7;
    DeviceCatalogue.ListedHardwareIndex = 1;
    DeviceCatalogue.LastSoftwareEntry = 1;
    EXPECT_EQ(0, RenderIndexForChoice(0, 0));
    EXPECT_EQ(2, RenderIndexForChoice(1, 0));
    EXPECT_EQ(3, RenderIndexForChoice(2, 0));
    EXPECT_EQ(RENDER_SOFTWARE, RenderingModeFor(0));
    EXPECT_EQ(RENDER_HARDWARE, RenderingModeFor(1));
    EXPECT_EQ(RENDER_SOFTWARE, RenderingModeFor(2));
    EXPECT_EQ(RENDER_API_ONLY, RenderingModeFor(3));
}

TEST_F(Mappings, RenderChoiceWithoutHardwareMapsPositionsToThemselves)
{
    Settings.CurrentDriver = DRIVER_DX7;
    DeviceCatalogue.ListedHardwareIndex = -1;
    DeviceCatalogue.LastSoftwareEntry = 1;
    for (int position = 0; position < 3; ++position)
        EXPECT_EQ(position, RenderIndexForChoice(position, 1)) << "position " << position;
    EXPECT_EQ(RENDER_SOFTWARE, RenderingModeFor(1));
    EXPECT_EQ(RENDER_API_ONLY, RenderingModeFor(2)) << "the entry after the last software device";
    DeviceCatalogue.LastSoftwareEntry = -1;
    EXPECT_EQ(RENDER_API_ONLY, RenderingModeFor(0)) << "no software device listed at all";
}

TEST_F(Mappings, NoRenderingWhileDisabled)
{
    Settings.CurrentDriver = DRIVER_DISABLED;
    DeviceCatalogue.ListedHardwareIndex = 0;
    DeviceCatalogue.LastSoftwareEntry = 0;
    for (int index : {-1, 0, 1, 2, 16})
        EXPECT_EQ(RENDER_NONE, RenderingModeFor(index)) << "index " << index;
}

class RenderChoice : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    // The rendering list, and the bookkeeping the Settings page leaves
    // after listing it: the last hardware device, the last software entry.
    static void List(const std::vector<int> &hardware)
    {
        Settings.CurrentDriver = DRIVER_DX7;
        DeviceCatalogue.RenderCount = (int)hardware.size();
        DeviceCatalogue.ListedHardwareIndex = -1;
        DeviceCatalogue.LastSoftwareEntry = -1;
        for (size_t i = 0; i < hardware.size(); ++i) {
            DeviceCatalogue.RenderDevices[i].IsHardware = hardware[i];
            if (hardware[i])
                DeviceCatalogue.ListedHardwareIndex = (int)i;
            else
                ++DeviceCatalogue.LastSoftwareEntry;
        }
    }
};

TEST_F(RenderChoice, SoftwarePositionsSkipEveryHardwareDevice)
{
    struct Case {
        const char *List;
        std::vector<int> Hardware;
        int Position;
        int HardwareChecked;
        int Index;
        uint32_t Mode;
    };
    const Case cases[] = {
        // The usual order: software devices first.
        {"RGB, HAL, T&L HAL", {0, 1, 1}, 0, 0, 0, RENDER_SOFTWARE},
        {"RGB, HAL, T&L HAL", {0, 1, 1}, 1, 0, 3, RENDER_API_ONLY},
        {"RGB, HAL, T&L HAL", {0, 1, 1}, 0, 1, 2, RENDER_HARDWARE},
        // A software device after two hardware devices stays itself.
        {"T&L HAL, HAL, RGB", {1, 1, 0}, 0, 0, 2, RENDER_SOFTWARE},
        {"T&L HAL, HAL, RGB", {1, 1, 0}, 1, 0, 3, RENDER_API_ONLY},
        {"HAL, RGB, T&L HAL, Ref", {1, 0, 1, 0}, 0, 0, 1, RENDER_SOFTWARE},
        {"HAL, RGB, T&L HAL, Ref", {1, 0, 1, 0}, 1, 0, 3, RENDER_SOFTWARE},
        {"HAL, RGB, T&L HAL, Ref", {1, 0, 1, 0}, 2, 0, 4, RENDER_API_ONLY},
        // Every device hardware, as Wine reports them: only the API entry.
        {"T&L HAL, HAL, RGB all hardware", {1, 1, 1}, 0, 0, 3, RENDER_API_ONLY},
        // A list control without selection.
        {"HAL, Ref", {1, 0}, -1, 0, -1, RENDER_SOFTWARE},
        // The product disabled with only hardware devices: an empty list.
        {"T&L HAL, HAL, RGB all hardware, empty list", {1, 1, 1}, -1, 1, 2, RENDER_HARDWARE},
    };
    for (const Case &c : cases) {
        List(c.Hardware);
        int index = RenderIndexForChoice(c.Position, c.HardwareChecked);
        EXPECT_EQ(c.Index, index) << c.List << ", position " << c.Position << ", hardware " << c.HardwareChecked;
        EXPECT_EQ(c.Mode, RenderingModeFor(index)) << c.List << ", position " << c.Position;
    }
}

TEST(DisplayPosition, NoSelectionNeverReachesTheCatalogue)
{
    struct Case {
        int Position, Count, Index;
    };
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 0},  // an empty list shows one default entry
        {2, 3, 2}, {3, 3, 0}, {-1, 3, 0}, {7, 8, 7}, {8, 8, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Index, DisplayIndexInRange(c.Position, c.Count))
            << "position " << c.Position << " of " << c.Count << " display devices";
}

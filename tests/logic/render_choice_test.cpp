// Positions of the Settings page's software list mapped to rendering
// devices when the list holds several hardware devices, as DirectX 7 can
// report them.
#include <gtest/gtest.h>

#include <vector>

#include "common/device_catalogue.h"
#include "devices/mappings.h"
#include "settings/settings.h"
#include "support/program_state.h"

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

// Positions of the Settings page's software list mapped to rendering
// devices and rendering modes.
#include <vector>

#include "devices/catalogue.h"
#include "settings/settings.h"
#include "support/program_test.h"

class RenderChoice : public ProgramTest {
protected:
    // The rendering list, and the bookkeeping the Settings page leaves
    // after listing it: the last hardware device, the last software entry.
    void List(const std::vector<int> &hardware)
    {
        Settings.CurrentDriver = DRIVER_DX7;
        RenderCount = (int)hardware.size();
        ListedHardwareIndex = -1;
        LastSoftwareEntry = -1;
        for (size_t i = 0; i < hardware.size(); ++i) {
            RenderDevices[i].IsHardware = hardware[i];
            if (hardware[i])
                ListedHardwareIndex = (int)i;
            else
                ++LastSoftwareEntry;
        }
    }
};

TEST_F(RenderChoice, PositionsMapToDevicesAndModes)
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
        // Direct3D 8/9: hardware device 0, reference device 1.
        {"HAL, Ref", {1, 0}, 0, 0, 1, RENDER_SOFTWARE},
        {"HAL, Ref", {1, 0}, 1, 0, 2, RENDER_API_ONLY},
        {"HAL, Ref", {1, 0}, 0, 1, 0, RENDER_HARDWARE},
        {"HAL, Ref", {1, 0}, 1, 1, 0, RENDER_HARDWARE},
        // No hardware device: positions are indices.
        {"Ref", {0}, 0, 0, 0, RENDER_SOFTWARE},
        {"Ref", {0}, 1, 0, 1, RENDER_API_ONLY},
        {"RGB, Ramp", {0, 0}, 1, 0, 1, RENDER_SOFTWARE},
        // DirectX 7's usual order: software devices first.
        {"RGB, HAL, T&L HAL", {0, 1, 1}, 0, 0, 0, RENDER_SOFTWARE},
        {"RGB, HAL, T&L HAL", {0, 1, 1}, 1, 0, 3, RENDER_API_ONLY},
        {"RGB, HAL, T&L HAL", {0, 1, 1}, 0, 1, 2, RENDER_HARDWARE},
        // A software device after two hardware devices stays itself.
        {"T&L HAL, HAL, RGB", {1, 1, 0}, 0, 0, 2, RENDER_SOFTWARE},
        {"T&L HAL, HAL, RGB", {1, 1, 0}, 1, 0, 3, RENDER_API_ONLY},
        {"HAL, RGB, T&L HAL, Ref", {1, 0, 1, 0}, 1, 0, 3, RENDER_SOFTWARE},
        {"HAL, RGB, T&L HAL, Ref", {1, 0, 1, 0}, 2, 0, 4, RENDER_API_ONLY},
        // Every device hardware (Wine's): only the API entry is left.
        {"T&L HAL, HAL, RGB all hardware", {1, 1, 1}, 0, 0, 3, RENDER_API_ONLY},
        // A list control without selection.
        {"HAL, Ref", {1, 0}, -1, 0, -1, RENDER_SOFTWARE},
    };
    for (const Case &c : cases) {
        List(c.Hardware);
        int index = RenderIndexForChoice(c.Position, c.HardwareChecked);
        EXPECT_EQ(c.Index, index) << c.List << ", position " << c.Position << ", hardware " << c.HardwareChecked;
        EXPECT_EQ(c.Mode, RenderingModeFor(index)) << c.List << ", position " << c.Position;
    }
}

TEST_F(RenderChoice, TheListedHardwareIndexAloneStillCounts)
{
    // A page that found a hardware device whose flag the list no longer has.
    List({0, 0});
    ListedHardwareIndex = 0;
    LastSoftwareEntry = 0;
    EXPECT_EQ(1, RenderIndexForChoice(0, 0));
    EXPECT_EQ(2, RenderIndexForChoice(1, 0));
    EXPECT_EQ(RENDER_SOFTWARE, RenderingModeFor(1));
    EXPECT_EQ(RENDER_API_ONLY, RenderingModeFor(2));
}

TEST_F(RenderChoice, DisabledIsAlwaysRenderNone)
{
    List({1, 0});
    Settings.CurrentDriver = DRIVER_DISABLED;
    for (int index : {-1, 0, 1, 2})
        EXPECT_EQ(RENDER_NONE, RenderingModeFor(index)) << index;
}

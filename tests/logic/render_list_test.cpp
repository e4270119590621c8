// What the Settings page's software list and rendering options show for a
// rendering list and the saved rendering device, as the page's fill works
// it out before it draws anything. Expected values follow the page's rules
// by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/device_catalogue.h"
#include "settings/settings.h"
#include "ui/render_list.h"

namespace {

// Only Data1 differs, so two GUIDs are equal exactly when their numbers are.
GUID Numbered(unsigned number)
{
    GUID guid = {};
    guid.Data1 = number;
    return guid;
}

// One rendering device of a row. Its place in the row becomes its index in the catalogue.
struct Device {
    int Hardware;
    unsigned Guid;
};

// The saved choice: CurrentDriver, Rendering and the number of D3DGuid.
struct Saved {
    uint32_t Driver;
    uint32_t Rendering;
    unsigned Guid;
};

// Two kinds of number are mixed here. Entries holds device indexes or one of the two special
// entries below, and SelectedRender and ListedHardwareIndex are device indexes too. Selection and
// LastSoftwareEntry are positions in the software list, which skips hardware devices.
struct Case {
    const char *What;
    std::vector<Device> Devices;
    Saved Choice;
    // With DriverEnabled 0 the API-only entry is left out and the software list is disabled.
    // SelectedBefore is the index held before the plan; it survives only when API only is saved,
    // as in the row that goes in and comes out with 7.
    int DriverEnabled, SelectedBefore;
    // Expected.
    std::vector<int> Entries;
    int Selection, HardwareChecked, SoftwareListEnabled;
    int SelectedRender, ListedHardwareIndex, LastSoftwareEntry, NoHardwareDevice, NoSoftwareDevice;
};

const int Api = RENDER_ENTRY_API_ONLY;
const int Default = RENDER_ENTRY_DEFAULT;

// GoogleTest finds this overload through the namespace of Case, so it has to stay beside the type.
// Failure messages then show the row's description.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.What;
}

class RenderList : public ::testing::TestWithParam<Case> {};

TEST_P(RenderList, PlansWhatThePageShows)
{
    const Case &c = GetParam();
    // A fresh copy for each row, so devices added for one row are not seen by the next.
    DeviceCatalogueRecord catalogue = InitialDeviceCatalogue;
    for (const Device &device : c.Devices) {
        RenderDevice &record = catalogue.RenderDevices[catalogue.RenderCount++];
        record.IsHardware = device.Hardware;
        record.Guid = Numbered(device.Guid);
    }
    catalogue.SelectedRender = c.SelectedBefore;
    SettingsRecord settings = DefaultSettings;
    settings.CurrentDriver = c.Choice.Driver;
    settings.Rendering = c.Choice.Rendering;
    settings.D3DGuid = Numbered(c.Choice.Guid);

    RenderListPlan plan;
    PlanRenderList(catalogue, settings, c.DriverEnabled, &plan);

    // Only the first EntryCount entries belong to the plan. A count of 0 compares as an empty
    // vector, as in the row with only hardware devices and the product disabled.
    EXPECT_EQ(c.Entries, std::vector<int>(plan.Entries, plan.Entries + plan.EntryCount));
    EXPECT_EQ(c.Selection, plan.Selection);
    EXPECT_EQ(c.HardwareChecked, plan.HardwareChecked);
    EXPECT_EQ(c.SoftwareListEnabled, plan.SoftwareListEnabled);
    EXPECT_EQ(c.SelectedRender, plan.SelectedRender);
    EXPECT_EQ(c.ListedHardwareIndex, plan.ListedHardwareIndex);
    EXPECT_EQ(c.LastSoftwareEntry, plan.LastSoftwareEntry);
    EXPECT_EQ(c.NoHardwareDevice, plan.NoHardwareDevice);
    EXPECT_EQ(c.NoSoftwareDevice, plan.NoSoftwareDevice);
}

// The GUID numbers run from 10 to 25, so the saved number 9 matches none of them and the choice
// falls back to device 0.
std::vector<Device> SixteenSoftwareDevices()
{
    std::vector<Device> devices;
    for (unsigned i = 0; i < 16; ++i)
        devices.push_back({0, 10 + i});
    return devices;
}

// Device indexes from 0 to count - 1 in order, which holds only for a list without hardware
// devices. With apiOnly the special entry follows, at position count.
std::vector<int> EntriesUpTo(int count, bool apiOnly)
{
    std::vector<int> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(i);
    if (apiOnly)
        entries.push_back(Api);
    return entries;
}

// Take "the software device after it": devices 0 and 2 are software and 1 is hardware, so the
// entries are 0, 2 and API only. The saved GUID 3 belongs to device 2, which gives SelectedRender
// 2 but Selection 1, and LastSoftwareEntry is 1 for the same reason. A saved GUID that matches
// nothing selects the last hardware device, or device 0 if there is none. Whenever the hardware
// option is checked, the software list is disabled and Selection is 0.
const Case Cases[] = {
    // DirectX 8/9: the hardware pseudo-device (1) and the reference device (2).
    {"hardware saved", {{1, 1}, {0, 2}}, {DRIVER_DX9, RENDER_HARDWARE, 1}, 1, 0,
     {1, Api}, 0, 1, 0, 0, 0, 0, 0, 0},
    {"reference saved", {{1, 1}, {0, 2}}, {DRIVER_DX9, RENDER_SOFTWARE, 2}, 1, 0,
     {1, Api}, 0, 0, 1, 1, 0, 0, 0, 0},
    {"API only, whatever the GUID", {{1, 1}, {0, 2}}, {DRIVER_DX8, RENDER_API_ONLY, 9}, 1, 7,
     {1, Api}, 1, 0, 1, 7, 0, 0, 0, 0},
    {"saved device gone: the hardware device", {{1, 1}, {0, 2}}, {DRIVER_DX9, RENDER_SOFTWARE, 9}, 1, 1,
     {1, Api}, 0, 1, 0, 0, 0, 0, 0, 0},
    {"no hardware: the first device", {{0, 2}}, {DRIVER_DX9, RENDER_HARDWARE, 9}, 1, 5,
     {0, Api}, 0, 0, 1, 0, -1, 0, 1, 0},
    // No rendering device at all.
    {"empty list", {}, {DRIVER_DX9, RENDER_SOFTWARE, 9}, 1, 3,
     {Default, Api}, 0, 0, 1, 0, -1, -1, 1, 1},
    {"empty list, product disabled", {}, {DRIVER_DISABLED, RENDER_NONE, 9}, 0, 3,
     {Default}, 0, 0, 0, 0, -1, -1, 1, 1},
    // DirectX 7 as Wine reports it: three hardware devices; the option
    // stands for the last of them.
    {"three hardware devices", {{1, 1}, {1, 2}, {1, 3}}, {DRIVER_DX7, RENDER_HARDWARE, 9}, 1, 0,
     {Api}, 0, 1, 0, 2, 2, -1, 0, 1},
    {"three hardware devices, product disabled", {{1, 1}, {1, 2}, {1, 3}}, {DRIVER_DISABLED, RENDER_NONE, 9}, 0, 0,
     {}, 0, 1, 0, 2, 2, -1, 0, 1},
    {"a hardware device between software ones", {{0, 1}, {1, 2}, {0, 3}}, {DRIVER_DX7, RENDER_HARDWARE, 2}, 1, 0,
     {0, 2, Api}, 0, 1, 0, 1, 1, 1, 0, 0},
    {"the software device after it", {{0, 1}, {1, 2}, {0, 3}}, {DRIVER_DX7, RENDER_SOFTWARE, 3}, 1, 0,
     {0, 2, Api}, 1, 0, 1, 2, 1, 1, 0, 0},
    {"the saved GUID twice: the later device", {{0, 1}, {0, 1}}, {DRIVER_DX7, RENDER_SOFTWARE, 1}, 1, 0,
     {0, 1, Api}, 1, 0, 1, 1, -1, 1, 1, 0},
    {"a software device chosen, product disabled", {{1, 1}, {0, 2}}, {DRIVER_DISABLED, RENDER_NONE, 2}, 0, 0,
     {1}, 0, 0, 0, 1, 0, 0, 0, 0},
    // A full list: every entry fits, the API-only entry past the sixteenth.
    {"sixteen software devices", SixteenSoftwareDevices(), {DRIVER_DX7, RENDER_SOFTWARE, 9}, 1, 0,
     EntriesUpTo(16, true), 0, 0, 1, 0, -1, 15, 1, 0},
    {"sixteen software devices, API only", SixteenSoftwareDevices(), {DRIVER_DX7, RENDER_API_ONLY, 9}, 1, 4,
     EntriesUpTo(16, true), 16, 0, 1, 4, -1, 15, 1, 0},
};

// Each row runs as a test of its own, named by its position in the table, so a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, RenderList, ::testing::ValuesIn(Cases));

}  // namespace

// The lists a user of this machine sees, from Wine's own DirectDraw and
// Direct3D 7, 8 and 9 (wined3d on Mesa, under the harness's X display).
#include <windows.h>

#include <string>

#include "common/device_catalogue.h"
#include "devices/adapter_table.h"
#include "devices/d3d7_devices.h"
#include "devices/ddraw_entry.h"
#include "devices/display_devices.h"
#include "devices/render_devices.h"
#include "devices/selection.h"
#include "settings/settings.h"
#include "support/device_boxes.h"
#include "support/direct3d_guids.h"
#include "support/program_state.h"
#include "support/program_test.h"

// Not a ProgramTest: Wine's Direct3D finds the display adapters in the
// machine's registry, which an isolated registry would hide. Discovery
// itself neither reads nor writes the registry.
class RealDirectX : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test's body, but TearDown still runs, so the
    // clean-up there has to cope with entry points that were only partly resolved.
    void SetUp() override
    {
        ResetProgramState();
        // As start-up resolves them.
        ASSERT_EQ(nullptr, LoadDDrawEntryPoints());
        // A null result above means the load succeeded. The two pointers the DirectX 7 listing
        // depends on are still checked by themselves, so a missing export is reported here and not
        // as a short device list later.
        ASSERT_NE(nullptr, DDrawEntryPoints.DirectDrawCreateEx);
        ASSERT_NE(nullptr, DDrawEntryPoints.DirectDrawEnumerateExA);
    }
    void TearDown() override
    {
        // The objects go first, while the entry points are still loaded: releasing a COM object
        // runs code in the library that made it. The state is reset last, so both calls still see
        // what the test left behind.
        ReleaseDirectXObjects();
        FreeDDrawEntryPoints();
        ResetProgramState();
    }
};

// What Wine reports on this machine: the card it pretends to be (the
// devices have the standard Direct3D identities).
static const char WineCard[] = "NVIDIA GeForce GTX 470";

TEST_F(RealDirectX, DirectX7ListsBothDisplayDevicesAndThreeRenderingDevices)
{
    BoxRecorder boxes;
    Settings.CurrentDriver = DRIVER_DX7;
    ASSERT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    // An ASSERT and not an EXPECT, because the lines below index entries 0 and 1.
    ASSERT_EQ(2, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(std::string(WineCard) + " (Primary)", DeviceCatalogue.DisplayDevices[0].Name);
    EXPECT_EQ(std::string(WineCard) + " (Secondary)", DeviceCatalogue.DisplayDevices[1].Name);
    EXPECT_EQ(1, DeviceCatalogue.DisplayDevices[0].IsPrimary);
    EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[1].IsPrimary);
    // DirectDraw reports the primary display without a GUID, which the catalogue keeps as all
    // zeros. The secondary needs a GUID of its own to be opened by.
    EXPECT_TRUE(GuidEqual(GUID{}, DeviceCatalogue.DisplayDevices[0].Guid));
    EXPECT_FALSE(GuidEqual(GUID{}, DeviceCatalogue.DisplayDevices[1].Guid));
    EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[0].LacksFeatures + DeviceCatalogue.DisplayDevices[1].LacksFeatures) << "not a limited chip";

    ASSERT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    ASSERT_EQ(3, DeviceCatalogue.RenderCount);
    const char *names[] = {"WINE Direct3D7 Hardware Transform and Lighting acceleration using WineD3D",
                           "WINE Direct3D7 Hardware acceleration using WineD3D",
                           "WINE Direct3D7 RGB Software Emulation using WineD3D"};
    // Paired with the names by index, so the order is checked too: hardware transform and lighting
    // comes first, and a default selection of index 0 lands on it.
    const GUID *guids[] = {&TnLHalGuid, &HalGuid, &RgbGuid};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(names[i], std::string(DeviceCatalogue.RenderDevices[i].Name));
        EXPECT_TRUE(GuidEqual(*guids[i], DeviceCatalogue.RenderDevices[i].Guid)) << names[i];
        // wined3d rasterises every device on the GL implementation.
        EXPECT_EQ(1, DeviceCatalogue.RenderDevices[i].IsHardware) << names[i];
        EXPECT_EQ(0, DeviceCatalogue.RenderDevices[i].LacksFeatures) << names[i];
    }
    // Listing opens DirectDraw and Direct3D only for as long as it needs them; neither interface
    // may stay in the catalogue afterwards.
    EXPECT_EQ(nullptr, DeviceCatalogue.DirectDrawInterface);
    EXPECT_EQ(nullptr, DeviceCatalogue.Direct3DInterface);
    ExpectNoBox(boxes.Calls());
}

TEST_F(RealDirectX, DirectX7OpensTheSecondaryDisplayByItsGuid)
{
    BoxRecorder boxes;
    Settings.CurrentDriver = DRIVER_DX7;
    ASSERT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    // Set between the two listings, since the rendering devices are those of the selected display.
    // Index 1 is the one with a non-zero GUID, so this takes the path that the default selection
    // does not.
    DeviceCatalogue.SelectedDisplay = 1;
    EXPECT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    EXPECT_EQ(3, DeviceCatalogue.RenderCount);
    ExpectNoBox(boxes.Calls());
}

TEST_F(RealDirectX, Direct3D8And9ListTheAdapterAndBothPseudoDevices)
{
    struct Variant {
        uint32_t Driver;
        const char *Suffix;
        const char *Library;
    };
    // The suffix is compared exactly, its trailing space included: the DirectX 8 entry reads
    // "NVIDIA GeForce GTX 470 (DX8) ".
    for (const Variant &v : {Variant{DRIVER_DX8, " (DX8) ", "d3d8.dll"}, Variant{DRIVER_DX9, " (DX9) ", "d3d9.dll"}}) {
        SCOPED_TRACE(v.Suffix);
        BoxRecorder boxes;
        Settings.CurrentDriver = v.Driver;
        ASSERT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
        ASSERT_EQ(1, DeviceCatalogue.DisplayCount);
        EXPECT_EQ(std::string(WineCard) + v.Suffix, DeviceCatalogue.DisplayDevices[0].Name) << "one adapter: no display suffix";
        EXPECT_EQ(1, DeviceCatalogue.DisplayDevices[0].IsPrimary);
        EXPECT_EQ(1, AdapterCount());
        EXPECT_EQ(1, AdapterIsHardware(0)) << "the HAL runs windowed in one of the probed formats";
        // GetModuleHandleA neither loads a library nor adds a reference, so null means that
        // nothing in the whole process still holds the run-time.
        EXPECT_EQ(nullptr, GetModuleHandleA(v.Library)) << "the run-time is freed after the probe";

        ASSERT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
        ASSERT_EQ(2, DeviceCatalogue.RenderCount);
        EXPECT_EQ("Direct3D Hardware Acceleration (HAL Driver)", std::string(DeviceCatalogue.RenderDevices[0].Name));
        // The hardware entry has the same GUID as the first DirectX 7 device, though its name
        // differs.
        EXPECT_TRUE(GuidEqual(TnLHalGuid, DeviceCatalogue.RenderDevices[0].Guid));
        EXPECT_EQ("Direct3D Software Emulation (Reference Driver)", std::string(DeviceCatalogue.RenderDevices[1].Name));
        EXPECT_TRUE(GuidEqual(ReferenceGuid, DeviceCatalogue.RenderDevices[1].Guid));
        ExpectNoBox(boxes.Calls());
    }
}

TEST_F(RealDirectX, AFirstRunAndAChangeOfVariantSelectTheHardwareDevice)
{
    // Start-up of a first run for the default variant, then the Settings
    // page's change to DirectX 7.
    BoxRecorder boxes;
    // Nothing in this test has set the variant yet: the value comes from the reset in SetUp.
    ASSERT_EQ((uint32_t)DRIVER_DX8, Settings.CurrentDriver);
    EXPECT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    EXPECT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    EXPECT_EQ(0, ResolveSavedSelection()) << "nothing saved yet";
    ResetDeviceSelection(DRIVER_DX8);
    EXPECT_EQ(0, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_HARDWARE, Settings.Rendering);

    // No listing call comes before the counts below, so the reset itself must list both kinds of
    // device again for the new variant.
    ResetDeviceSelection(DRIVER_DX7);
    EXPECT_EQ(2, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(3, DeviceCatalogue.RenderCount);
    EXPECT_EQ(0, DeviceCatalogue.SelectedRender);
    EXPECT_TRUE(GuidEqual(TnLHalGuid, Settings.D3DGuid));
    EXPECT_TRUE(GuidEqual(GUID{}, Settings.DDGuid));
    // The same call returned 0 before the resets; now the GUIDs in Settings match entries in the
    // lists.
    EXPECT_EQ(1, ResolveSavedSelection()) << "what was chosen is found again";
    ExpectNoBox(boxes.Calls());
}

// Windows 98, the oldest system the DirectX 7 variant runs on, sees the
// same lists through the same entry points.
KST_VERSION_FIXTURE(RealDirectXOnWin98, RealDirectX, "win98");

TEST_F(RealDirectXOnWin98, DirectX7AndDirect3D9ListTheSameDevices)
{
    BoxRecorder boxes;
    Settings.CurrentDriver = DRIVER_DX7;
    EXPECT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    EXPECT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    EXPECT_EQ(2, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(std::string(WineCard) + " (Primary)", DeviceCatalogue.DisplayDevices[0].Name);
    EXPECT_EQ(3, DeviceCatalogue.RenderCount);
    // The variant changes with no reset in between, so each listing has to replace the one before:
    // the rendering devices go from 3 to 2, not to 5, and entry 0 takes the DirectX 9 name.
    Settings.CurrentDriver = DRIVER_DX9;
    EXPECT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    EXPECT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    EXPECT_EQ(std::string(WineCard) + " (DX9) ", DeviceCatalogue.DisplayDevices[0].Name);
    EXPECT_EQ(2, DeviceCatalogue.RenderCount);
    ExpectNoBox(boxes.Calls());
}

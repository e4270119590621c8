// DirectX 7 rendering devices, against a DirectDraw and Direct3D 7 of our
// own.
#include <string.h>

#include <functional>
#include <string>

#include "common/device_catalogue.h"
#include "devices/d3d7_devices.h"
#include "devices/render_devices.h"
#include "fixtures/fake_ddraw/fake_ddraw.h"
#include "settings/settings.h"
#include "support/device_boxes.h"
#include "support/program_state.h"
#include "support/program_test.h"

class D3D7Devices : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Arrange(fake);
    }
    // The machine, and the display list as its enumeration left it.
    static void Arrange(FakeDirectX &fake)
    {
        Settings.CurrentDriver = DRIVER_DX7;
        fake.AddDisplay(true, 0, "Card");
        fake.AddDisplay(false, 1, "Addin");
        fake.AddRenderDevice("RGB Emulation", false, 0);
        fake.AddRenderDevice("Direct3D HAL", true, 1);
        fake.AddRenderDevice("Direct3D T&L HAL", true, 2);
        DeviceCatalogue.DisplayListDriver = DRIVER_DX7;
        DeviceCatalogue.DisplayCount = 2;
        DeviceCatalogue.DisplayDevices[0].IsPrimary = 1;
        DeviceCatalogue.DisplayDevices[1].Guid = FakeGuid(1);
    }
    int Enumerate()
    {
        fake.Install();
        return EnumerateRenderDevices(Settings.CurrentDriver);
    }
    std::string Name(int i) const { return DeviceCatalogue.RenderDevices[i].Name; }

    FakeDirectX fake;
};

TEST_F(D3D7Devices, ListsTheDevicesInTheReportedOrder)
{
    DeviceCatalogue.SelectedRender = 5;
    EXPECT_EQ(1, Enumerate());
    // Three callbacks match the three devices. Direct3D is released before the DirectDraw object
    // it was obtained from.
    EXPECT_EQ("Create:null QueryInterface:IDirect3D7 EnumDevices callback:3 Release:Direct3D Release:DirectDraw",
              fake.CallList());
    ASSERT_EQ(3, DeviceCatalogue.RenderCount);
    const char *names[] = {"RGB Emulation", "Direct3D HAL", "Direct3D T&L HAL"};
    const int hardware[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(names[i], Name(i)) << "the description, not the short name";
        EXPECT_EQ(hardware[i], DeviceCatalogue.RenderDevices[i].IsHardware) << names[i];
        EXPECT_EQ(0, DeviceCatalogue.RenderDevices[i].LacksFeatures) << names[i];
        EXPECT_EQ(0, DeviceCatalogue.RenderDevices[i].IsPrimary) << names[i];
        // The fake's device numbers 0 to 2 appear as GUIDs 0x100 to 0x102, so this shows that each
        // name kept its own GUID.
        EXPECT_TRUE(GuidEqual(FakeGuid(0x100 + i), DeviceCatalogue.RenderDevices[i].Guid)) << names[i];
    }
    EXPECT_EQ(5, DeviceCatalogue.SelectedRender) << "a rebuild leaves the selection to its callers";
    EXPECT_EQ(nullptr, DeviceCatalogue.DirectDrawInterface);
    EXPECT_EQ(nullptr, DeviceCatalogue.Direct3DInterface);
    EXPECT_EQ(0, fake.LiveObjects);
}

TEST_F(D3D7Devices, OpensTheSelectedDisplayByItsGuid)
{
    DeviceCatalogue.SelectedDisplay = 1;
    EXPECT_EQ(1, Enumerate());
    // Finding the text at index 0 means that opening the second display is the very first call.
    EXPECT_EQ(0u, fake.CallList().find("Create:#1 ")) << fake.CallList();
}

TEST_F(D3D7Devices, ADeviceLackingAnyRequiredFeatureIsMarked)
{
    struct Case {
        const char *Feature;
        // Changes one thing in a descriptor that starts out with all the required features, so a
        // mark can be traced to that one change.
        std::function<void(D3DDEVICEDESC7 &)> Change;
        int Lacks;
    };
    // The sixteen rows exactly fill the device list; one more would not be recorded and the count
    // check would fail. Of the mipmap filters 0x4, 0x10 and 0x20 any one is enough, which is why
    // the row without them keeps just 0x3 and 0x40.
    const Case cases[] = {
        {"every feature", [](D3DDEVICEDESC7 &) {}, 0},
        {"no perspective correction", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwTextureCaps &= ~0x1u; }, 1},
        {"no power-of-two textures", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwTextureCaps &= ~0x2u; }, 1},
        {"no mipmap filter", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwTextureFilterCaps = 0x3u | 0x40u; }, 1},
        {"no inverse source alpha", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwDestBlendCaps &= ~0x20u; }, 1},
        {"no source alpha", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwSrcBlendCaps &= ~0x10u; }, 1},
        {"no source colour", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwDestBlendCaps &= ~0x4u; }, 1},
        {"no zero blend", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwSrcBlendCaps &= ~0x1u; }, 1},
        {"one blend stage", [](D3DDEVICEDESC7 &d) { d.wMaxTextureBlendStages = 1; }, 1},
        {"one texture at once", [](D3DDEVICEDESC7 &d) { d.wMaxSimultaneousTextures = 1; }, 1},
        {"no modulate", [](D3DDEVICEDESC7 &d) { d.dwTextureOpCaps = ~0x8u; }, 1},
        {"only MIPNEAREST", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwTextureFilterCaps = 0x4; }, 0},
        {"only LINEARMIPNEAREST", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwTextureFilterCaps = 0x10; }, 0},
        {"only LINEARMIPLINEAR", [](D3DDEVICEDESC7 &d) { d.dpcTriCaps.dwTextureFilterCaps = 0x20; }, 0},
        {"the features only for lines", [](D3DDEVICEDESC7 &d) {
             // The copy has to come before the triangle capabilities are cleared, or the line
             // capabilities would be empty too.
             d.dpcLineCaps = d.dpcTriCaps;
             d.dpcTriCaps = D3DPRIMCAPS{};
         }, 1},
        {"65535 stages and textures", [](D3DDEVICEDESC7 &d) {
             // The highest value of a 16-bit field; read as signed it would be -1 and the device
             // would wrongly count as lacking the feature.
             d.wMaxTextureBlendStages = 0xFFFF;
             d.wMaxSimultaneousTextures = 0xFFFF;
         }, 0},
    };
    // The standard devices are removed so that device i in the list belongs to cases[i].
    fake.RenderDevices.clear();
    for (const Case &c : cases) {
        fake.AddRenderDevice(c.Feature, true, (unsigned)fake.RenderDevices.size());
        c.Change(fake.RenderDevices.back().Desc);
    }
    EXPECT_EQ(1, Enumerate());
    ASSERT_EQ((int)(sizeof cases / sizeof cases[0]), DeviceCatalogue.RenderCount);
    for (int i = 0; i < DeviceCatalogue.RenderCount; ++i)
        EXPECT_EQ(cases[i].Lacks, DeviceCatalogue.RenderDevices[i].LacksFeatures) << cases[i].Feature;
}

TEST_F(D3D7Devices, ASeventeenthDeviceIsNotRecordedAndEndsTheEnumeration)
{
    fake.RenderDevices.clear();
    fake.AddRenderDevice(std::string(600, 'L'), false, 0);
    // With the long-named device this makes eighteen. The seventeenth callback finds the list full
    // and stops the enumeration, so the eighteenth device is not reported.
    for (unsigned i = 1; i < 18; ++i)
        fake.AddRenderDevice("Device " + std::to_string(i), i % 2 == 0, i);
    EXPECT_EQ(1, Enumerate());
    EXPECT_EQ(MaxRenderDevices, DeviceCatalogue.RenderCount);
    EXPECT_NE(std::string::npos, fake.CallList().find("callback:17")) << fake.CallList();
    EXPECT_EQ("Device 15", Name(15));
    // One byte of the name is kept for the terminator. The next check makes sure that cutting the
    // name did not damage the GUID.
    EXPECT_EQ(std::string(DeviceNameSize - 1, 'L'), Name(0)) << "a long description is cut to the name";
    EXPECT_TRUE(GuidEqual(FakeGuid(0x100), DeviceCatalogue.RenderDevices[0].Guid));
}

TEST_F(D3D7Devices, EachFailureShowsItsMessageAndKeepsWhatItObtained)
{
    struct Case {
        const char *Situation;
        std::function<void(FakeDirectX &)> Arrange;
        const char *Message;
        const char *Hint;
        bool DirectDrawHeld, Direct3DHeld;
    };
    const char *install = "Please install DirectX 7.0 or later";
    const char *check = "Please check DirectX control panel settings";
    const Case cases[] = {
        {"DirectDrawCreateEx fails", [](FakeDirectX &f) { f.Displays[0].CreateResult = DDERR_NODIRECTDRAWHW; },
         "DirectDraw initialization failed", install, false, false},
        {"QueryInterface fails", [](FakeDirectX &f) { f.QueryResult = E_NOINTERFACE; },
         "Direct3D initialization failed", install, true, false},
        {"EnumDevices fails", [](FakeDirectX &f) { f.EnumDevicesResult = DDERR_GENERIC; },
         "Direct3D enumeration failed", check, true, true},
        {"no device is reported", [](FakeDirectX &f) { f.RenderDevices.clear(); }, "No Direct3D drivers found", check,
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Situation);
        ResetProgramState();
        FakeDirectX local;
        Arrange(local);
        c.Arrange(local);
        local.Install();
        BoxCatcher catcher;
        EXPECT_EQ(0, EnumerateRenderDevices(Settings.CurrentDriver));
        ExpectDeviceFailureBox(catcher, c.Message, c.Hint);
        EXPECT_EQ(c.DirectDrawHeld, DeviceCatalogue.DirectDrawInterface != nullptr);
        EXPECT_EQ(c.Direct3DHeld, DeviceCatalogue.Direct3DInterface != nullptr);
        EXPECT_EQ((int)c.DirectDrawHeld + (int)c.Direct3DHeld, local.LiveObjects);

        // What start-up does at shutdown: Direct3D first, then DirectDraw.
        local.Calls.clear();
        ReleaseDirectXObjects();
        EXPECT_EQ(std::string(c.Direct3DHeld ? "Release:Direct3D" : "") +
                      (c.Direct3DHeld && c.DirectDrawHeld ? " " : "") + (c.DirectDrawHeld ? "Release:DirectDraw" : ""),
                  local.CallList());
        EXPECT_EQ(nullptr, DeviceCatalogue.DirectDrawInterface);
        EXPECT_EQ(nullptr, DeviceCatalogue.Direct3DInterface);
        EXPECT_EQ(0, local.LiveObjects);
    }
}

TEST_F(D3D7Devices, ARebuildFirstReleasesWhatAFailedOneLeftHeld)
{
    fake.EnumDevicesResult = DDERR_GENERIC;
    BoxRecorder boxes;
    EXPECT_EQ(0, Enumerate());
    EXPECT_EQ(2, fake.LiveObjects);
    fake.Calls.clear();
    fake.EnumDevicesResult = D3D_OK;
    // -1 differs from the current driver, so the list does not count as already built and the next
    // call enumerates again.
    DeviceCatalogue.RenderListDriver = -1;  // as after a change of driver variant and back
    EXPECT_EQ(1, Enumerate());
    // Both old interfaces must be released before DirectDraw is opened again, or the new pointers
    // would replace them and they would leak.
    EXPECT_EQ(0u, fake.CallList().find("Release:Direct3D Release:DirectDraw Create:null")) << fake.CallList();
    EXPECT_EQ(0, fake.LiveObjects);
    EXPECT_EQ(3, DeviceCatalogue.RenderCount);
}

TEST_F(D3D7Devices, WithNoDisplayDeviceNothingIsOpened)
{
    DeviceCatalogue.DisplayCount = 0;
    memset(DeviceCatalogue.DisplayDevices, 0, sizeof DeviceCatalogue.DisplayDevices);
    BoxRecorder boxes;
    // The result is 0 as for a failure, but no box is shown and DirectDraw is not called.
    EXPECT_EQ(0, Enumerate());
    EXPECT_EQ("", fake.CallList());
    EXPECT_EQ(0, DeviceCatalogue.RenderCount);
    ExpectNoBox(boxes.Calls());
}

TEST_F(D3D7Devices, ASecondCallForTheSameDriverTouchesNothing)
{
    EXPECT_EQ(1, Enumerate());
    fake.Calls.clear();
    // With the fake's devices gone, a second enumeration would find none and fail, so a count that
    // stays at 3 shows that the list was kept.
    fake.RenderDevices.clear();
    EXPECT_EQ(1, Enumerate());
    EXPECT_EQ("", fake.CallList());
    EXPECT_EQ(3, DeviceCatalogue.RenderCount);
}

TEST_F(D3D7Devices, DisabledOrUnknownDriverGivesAnEmptyListWithoutMessage)
{
    for (uint32_t driver : {(uint32_t)DRIVER_DISABLED, 4u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        // Leaves a stale DirectX 7 list behind, so the test can tell whether the old names were
        // cleared as well as the count.
        DeviceCatalogue.RenderListDriver = DRIVER_DX7;
        DeviceCatalogue.RenderCount = 2;
        strcpy(DeviceCatalogue.RenderDevices[1].Name, "Old");
        Settings.CurrentDriver = driver;
        BoxRecorder boxes;
        // An empty list counts as success here, unlike a DirectX 7 driver that reports no devices.
        EXPECT_EQ(1, Enumerate()) << driver;
        EXPECT_EQ(0, DeviceCatalogue.RenderCount) << driver;
        EXPECT_EQ("", Name(1)) << driver;
        // The list is recorded as belonging to this driver even when the driver is unknown;
        // 0xFFFFFFFF is recorded as -1.
        EXPECT_EQ((int)driver, DeviceCatalogue.RenderListDriver);
        EXPECT_EQ("", fake.CallList());
        ExpectNoBox(boxes.Calls());
    }
}

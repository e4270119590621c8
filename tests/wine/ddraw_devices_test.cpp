// DirectX 7 display devices, against a DirectDraw of our own.
#include <string.h>

#include <functional>
#include <string>

#include "common/device_catalogue.h"
#include "common/run_state.h"
#include "devices/display_devices.h"
#include "fixtures/fake_ddraw/fake_ddraw.h"
#include "settings/settings.h"
#include "support/device_boxes.h"
#include "support/program_state.h"
#include "support/program_test.h"

class DDrawDevices : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Settings.CurrentDriver = DRIVER_DX7;
    }
    int Enumerate()
    {
        fake.Install();
        return EnumerateDisplayDevices(Settings.CurrentDriver);
    }
    std::string Name(int i) const { return DeviceCatalogue.DisplayDevices[i].Name; }

    FakeDirectX fake;
};

TEST_F(DDrawDevices, ListsEachDeviceNamedByItsIdentifier)
{
    fake.AddDisplay(true, 0, "Card");
    fake.AddDisplay(false, 1, "Card");
    EXPECT_EQ(1, Enumerate());
    // Both callbacks come before the first Create, so devices are collected first and identified
    // afterwards. Each object is released before the next one is created.
    EXPECT_EQ("EnumerateExA:5 callback:2 Create:null Identifier:0 Release:DirectDraw "
              "Create:#1 Identifier:0 Release:DirectDraw",
              fake.CallList());
    ASSERT_EQ(2, DeviceCatalogue.DisplayCount);
    EXPECT_EQ("Card (Primary)", Name(0));
    EXPECT_EQ("Card (Secondary)", Name(1));
    EXPECT_EQ(1, DeviceCatalogue.DisplayDevices[0].IsPrimary);
    EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[1].IsPrimary);
    EXPECT_TRUE(GuidEqual(GUID{}, DeviceCatalogue.DisplayDevices[0].Guid));
    EXPECT_TRUE(GuidEqual(FakeGuid(1), DeviceCatalogue.DisplayDevices[1].Guid));
    EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[0].IsHardware + DeviceCatalogue.DisplayDevices[1].IsHardware);
    EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[0].LacksFeatures + DeviceCatalogue.DisplayDevices[1].LacksFeatures);
    EXPECT_EQ(0, fake.LiveObjects) << "no DirectDraw object outlives the enumeration";
    // The list records the driver it was built for; a later call for the same driver relies on
    // this to skip the work.
    EXPECT_EQ(DRIVER_DX7, DeviceCatalogue.DisplayListDriver);
}

TEST_F(DDrawDevices, WithoutEnumerateExUsesDirectDrawEnumerate)
{
    fake.WithEnumerateEx = false;
    fake.AddDisplay(true, 0, "Card");
    fake.AddDisplay(false, 3, "Addin");
    EXPECT_EQ(1, Enumerate());
    // Only the enumeration call differs from the EnumerateEx path. The log's #1 is the display's
    // position in the fake, not its GUID number, which is 3 here.
    EXPECT_EQ("EnumerateA callback:2 Create:null Identifier:0 Release:DirectDraw "
              "Create:#1 Identifier:0 Release:DirectDraw",
              fake.CallList());
    EXPECT_EQ("Card (Primary)", Name(0));
    EXPECT_EQ("Addin (Secondary)", Name(1));
    EXPECT_TRUE(GuidEqual(FakeGuid(3), DeviceCatalogue.DisplayDevices[1].Guid));
}

TEST_F(DDrawDevices, ASingleDeviceKeepsItsPlainName)
{
    fake.AddDisplay(true, 0, "Card");
    EXPECT_EQ(1, Enumerate());
    EXPECT_EQ(1, DeviceCatalogue.DisplayCount);
    EXPECT_EQ("Card", Name(0));
}

TEST_F(DDrawDevices, ANinthDeviceIsNotRecordedAndEndsTheEnumeration)
{
    fake.AddDisplay(true, 0, "Card");
    // Ten displays in all, so that stopping at the ninth callback differs from merely running out
    // of devices.
    for (unsigned i = 1; i < 10; ++i)
        fake.AddDisplay(false, i, "Card");
    EXPECT_EQ(1, Enumerate());
    EXPECT_EQ(MaxDisplayDevices, DeviceCatalogue.DisplayCount);
    EXPECT_NE(std::string::npos, fake.CallList().find("callback:9")) << fake.CallList();
    // Positions count from 0, so #8 would be the ninth device.
    EXPECT_EQ(std::string::npos, fake.CallList().find("Create:#8")) << fake.CallList();
    EXPECT_EQ("Card (Multi-Monitor 7)", Name(7));
}

TEST_F(DDrawDevices, LimitedChipsOfVendor1002LackFeatures)
{
    struct Chip {
        DWORD Vendor, Device;
        int Limited;
    };
    // Vendor and device must both match: 0x5144 has the right vendor but is not limited, and
    // 0x4C47 is limited only under vendor 0x1002.
    const Chip chips[] = {{0x1002, 0x4C47, 1}, {0x1002, 0x4742, 1}, {0x1002, 0x5144, 0}, {0x10DE, 0x4C47, 0}};
    for (unsigned i = 0; i < 4; ++i) {
        fake.AddDisplay(i == 0, i, "Card " + std::to_string(i));
        fake.Displays[i].VendorId = chips[i].Vendor;
        fake.Displays[i].DeviceId = chips[i].Device;
    }
    EXPECT_EQ(1, Enumerate());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(chips[i].Limited, DeviceCatalogue.DisplayDevices[i].LacksFeatures) << std::hex << chips[i].Vendor << " "
                                                                      << chips[i].Device;
}

TEST_F(DDrawDevices, DescriptionsThatFillTheFieldKeepTheirSuffix)
{
    fake.AddDisplay(true, 0, std::string(511, 'A'));   // the terminator still fits
    fake.AddDisplay(false, 1, std::string(512, 'B'));  // no terminator at all
    EXPECT_EQ(1, Enumerate());
    // The description is shortened to make room for the suffix, so the name stays at 511
    // characters: 501 letters plus the 10 of " (Primary)", or 499 plus the 12 of " (Secondary)".
    EXPECT_EQ(std::string(511 - 10, 'A') + " (Primary)", Name(0));
    EXPECT_EQ(std::string(511 - 12, 'B') + " (Secondary)", Name(1));
    EXPECT_TRUE(GuidEqual(FakeGuid(1), DeviceCatalogue.DisplayDevices[1].Guid)) << "the name did not run into the GUID";
}

TEST_F(DDrawDevices, EachFailureShowsItsMessage)
{
    struct Case {
        const char *Situation;
        std::function<void(FakeDirectX &)> Arrange;
        const char *Message;
        int Count;
        const char *FirstName;
    };
    const Case cases[] = {
        {"the enumeration fails", [](FakeDirectX &f) { f.EnumerateResult = DDERR_GENERIC; },
         "DirectDraw enumeration failed", 0, ""},
        {"DirectDrawCreateEx fails on the second device",
         [](FakeDirectX &f) { f.Displays[1].CreateResult = DDERR_NODIRECTDRAWHW; }, "DirectDraw initialization failed",
         2, "Card"},
        {"GetDeviceIdentifier fails on the first device",
         [](FakeDirectX &f) { f.Displays[0].IdentifierResult = DDERR_GENERIC; }, "DirectDraw device ID failed", 2, ""},
        {"no device is reported", [](FakeDirectX &f) { f.Displays.clear(); }, "No DirectDraw drivers found!", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Situation);
        ResetProgramState();
        Settings.CurrentDriver = DRIVER_DX7;
        FakeDirectX local;
        local.AddDisplay(true, 0, "Card");
        local.AddDisplay(false, 1, "Addin");
        c.Arrange(local);
        local.Install();
        BoxCatcher catcher;
        EXPECT_EQ(0, EnumerateDisplayDevices(Settings.CurrentDriver));
        ExpectDeviceFailureBox(catcher, c.Message, "Please check DirectX control panel settings");
        EXPECT_EQ(c.Count, DeviceCatalogue.DisplayCount);
        EXPECT_EQ(c.FirstName, Name(0)) << "names stay plain after a failure";
        EXPECT_EQ("", Name(1));
        EXPECT_EQ(0, local.LiveObjects);
    }
}

TEST_F(DDrawDevices, AFailedIdentifierStillReleasesItsObjectAndStopsThere)
{
    fake.AddDisplay(true, 0, "Card");
    fake.AddDisplay(false, 1, "Addin");
    fake.Displays[0].IdentifierResult = DDERR_GENERIC;
    BoxRecorder boxes;
    EXPECT_EQ(0, Enumerate());
    // The log ends with the first device's Release: the second was reported by the callback but is
    // never created.
    EXPECT_EQ("EnumerateExA:5 callback:2 Create:null Identifier:0 Release:DirectDraw", fake.CallList());
}

TEST_F(DDrawDevices, ASecondCallForTheSameDriverTouchesNothing)
{
    fake.EnumerateResult = DDERR_GENERIC;
    BoxRecorder boxes;
    EXPECT_EQ(0, Enumerate());
    fake.Calls.clear();
    // From here the fake would succeed and report a device, so a count still at 0 shows that the
    // cached failure was used.
    fake.EnumerateResult = DD_OK;
    fake.AddDisplay(true, 0, "Card");
    // The repeated call returns 1 although the list is empty because of a failure, so a caller
    // learns of the failure only from the first call.
    EXPECT_EQ(1, Enumerate()) << "the failure is not retried";
    EXPECT_EQ("", fake.CallList());
    EXPECT_EQ(0, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(1u, boxes.Calls().size()) << "only the first call's box";
}

TEST_F(DDrawDevices, ARebuildClearsTheOldListAndSelection)
{
    // A list left by another driver is what forces the rebuild.
    DeviceCatalogue.DisplayListDriver = DRIVER_DX9;
    DeviceCatalogue.DisplayCount = 3;
    for (int i = 0; i < 3; ++i) {
        strcpy(DeviceCatalogue.DisplayDevices[i].Name, "Old (DX9) ");
        DeviceCatalogue.DisplayDevices[i].LacksFeatures = 1;
    }
    // Index 2 would lie outside the new list of one device.
    DeviceCatalogue.SelectedDisplay = 2;
    fake.AddDisplay(true, 0, "Card");
    EXPECT_EQ(1, Enumerate());
    EXPECT_EQ(1, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(0, DeviceCatalogue.SelectedDisplay);
    EXPECT_EQ("Card", Name(0));
    EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[0].LacksFeatures);
    // Entries beyond the new count are cleared too, not just the one that is refilled.
    EXPECT_EQ("", Name(1));
    EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[2].LacksFeatures);
}

TEST_F(DDrawDevices, DisabledGivesAnEmptyListWithoutMessage)
{
    Settings.CurrentDriver = DRIVER_DISABLED;
    // A display is present, so the empty list comes from the setting and not from a lack of
    // devices.
    fake.AddDisplay(true, 0, "Card");
    BoxRecorder boxes;
    EXPECT_EQ(1, Enumerate());
    EXPECT_EQ(0, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(DRIVER_DISABLED, DeviceCatalogue.DisplayListDriver);
    EXPECT_EQ("", fake.CallList());
    ExpectNoBox(boxes.Calls());
}

// Stored driver types above 3, 0xFFFFFFFF among them (it reads as the
// "not built" mark of the cache), all find no device.
TEST_F(DDrawDevices, AnUnknownDriverTypeFindsNoDevice)
{
    for (uint32_t type : {4u, 7u, 0xFFFFFFFFu}) {
        Settings.CurrentDriver = type;
        // Marks the list as not built before each type. For 0xFFFFFFFF the mark and the setting
        // have the same bits, yet the call must still report failure instead of taking the list as
        // already built.
        DeviceCatalogue.DisplayListDriver = -1;
        fake.AddDisplay(true, 0, "Card");
        // A new recorder for each type, so that exactly one box is expected every time.
        BoxRecorder boxes;
        EXPECT_EQ(0, Enumerate()) << "type " << type;
        EXPECT_EQ("", fake.CallList());
        ExpectOneDeviceBox(boxes.Calls(), "No DirectDraw drivers found!",
                           "Please check DirectX control panel settings");
    }
}

TEST_F(DDrawDevices, QuietRunsShowNoBox)
{
    RunFlags.QuietMessages = 1;
    fake.EnumerateResult = DDERR_GENERIC;
    BoxRecorder boxes;
    // The flag silences only the message; the failure is still returned.
    EXPECT_EQ(0, Enumerate());
    ExpectNoBox(boxes.Calls());
}

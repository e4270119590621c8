// The Direct3D 8/9 adapter probe and the lists built from it, against
// run-times of our own (fake_d3d8.dll, fake_d3d9.dll) that the probe loads
// by their paths in place of the system's.
#include <windows.h>

#include <string.h>

#include <string>

#include "common/device_catalogue.h"
#include "devices/adapter_table.h"
#include "devices/d3d8_probe.h"
#include "devices/d3d9_probe.h"
#include "devices/display_devices.h"
#include "devices/render_devices.h"
#include "devices/selection.h"
#include "settings/settings.h"
#include "support/device_boxes.h"
#include "support/direct3d_guids.h"
#include "support/process.h"
#include "support/program_test.h"

// Each test runs once for Direct3D 8 and once for Direct3D 9, with a Runtime supplying the probe
// and the values expected of it. A test describes a machine in one environment variable, the fake
// library acts on it and logs the calls it receives in another, and the test checks that log, the
// adapter table and the device lists built from it. The fixture selects the fake library and the
// driver before each test. TakeLog also empties the log, so a later check sees only the calls made
// since.
struct Runtime {
    const char *Name;
    int (*Probe)();
    // The variable that holds the library name the probe loads, so that the fixture can redirect
    // it.
    const char **Library;
    const char *FakeFile;
    const char *OtherFakeFile;  // a library without this run-time's entry point
    const char *Created;        // the entry point's call with its SDK version
    const char *IdentifierFlags;
    // Begins and ends with a space, so a list name such as "DDDD (DX8)  (Primary)" has two spaces
    // in the middle.
    const char *Suffix;
    uint32_t Driver;
    const char *InstallHint;
};

// GoogleTest finds this by its name and prints the parameter with it in failure messages, in place
// of the structure's raw bytes.
static void PrintTo(const Runtime &runtime, std::ostream *out)
{
    *out << runtime.Name;
}

static const Runtime Direct3D8 = {
    "Direct3D8", ProbeD3D8Adapters, &D3D8LibraryName, "fake_d3d8.dll", "fake_d3d9.dll", "create:120", "2", " (DX8) ",
    DRIVER_DX8, "Please install DirectX 8.0 or later"};
static const Runtime Direct3D9 = {
    "Direct3D9", ProbeD3D9Adapters, &D3D9LibraryName, "fake_d3d9.dll", "fake_d3d8.dll", "create:31", "0", " (DX9) ",
    DRIVER_DX9, "Please install DirectX 9.0 or later"};

// The parameter comes from WithParamInterface because ProgramTest already brings the GoogleTest
// base; TestWithParam would add a second one.
class AdapterProbe : public ProgramTest, public ::testing::WithParamInterface<Runtime> {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        SetEnvironmentVariableA("KST_FAKE_D3D_LOG", nullptr);
        UseLibrary(GetParam().FakeFile);
        // The enumeration calls take no driver argument, so the variant under test is set here.
        Settings.CurrentDriver = GetParam().Driver;
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("KST_FAKE_D3D", nullptr);
        SetEnvironmentVariableA("KST_FAKE_D3D_LOG", nullptr);
        ProgramTest::TearDown();
    }
    void UseLibrary(const std::string &file)
    {
        library_ = TestProgramDir() + file;
        *GetParam().Library = library_.c_str();
    }
    // What the run-time reports, in the words of fake_runtime.h.
    static void Machine(const char *description) { SetEnvironmentVariableA("KST_FAKE_D3D", description); }
    // The log is kept in the environment because the probe unloads the fake, and the library's own
    // variables would go with it.
    static std::string TakeLog()
    {
        char log[16384] = "";
        GetEnvironmentVariableA("KST_FAKE_D3D_LOG", log, sizeof log);
        SetEnvironmentVariableA("KST_FAKE_D3D_LOG", nullptr);
        return log;
    }
    // GetModuleHandleA adds no reference, so asking does not keep the library loaded.
    bool LibraryLoaded() const { return GetModuleHandleA(library_.c_str()) != nullptr; }
    std::string Suffixed(const std::string &description) const { return description + GetParam().Suffix; }

    std::string library_;
};

// The generator names the cases by run-time, as in
// "Both/AdapterProbe.NoAdapterIsStillASuccess/Direct3D8", in place of an index.
INSTANTIATE_TEST_SUITE_P(Both, AdapterProbe, ::testing::Values(Direct3D8, Direct3D9),
                         [](const ::testing::TestParamInfo<Runtime> &info) { return std::string(info.param.Name); });

TEST_P(AdapterProbe, AsksTheRunTimeWithItsParametersAndFreesIt)
{
    Machine("count=1");
    EXPECT_EQ(1, GetParam().Probe());
    const std::string id = std::string("id:0:") + GetParam().IdentifierFlags;
    // The whole log is compared, so an extra, missing or reordered call fails the test, as does an
    // object not released at the end.
    EXPECT_EQ(std::string(GetParam().Created) + " count " + id +
                  " check:0:1:24:24:1 check:0:1:23:23:1 check:0:1:20:20:1 check:0:1:22:22:1 release",
              TakeLog());
    EXPECT_EQ(Suffixed("Fake Adapter 0"), AdapterName(0));
    EXPECT_EQ(1, AdapterIsHardware(0));
    EXPECT_EQ(1, AdapterCount());
    EXPECT_FALSE(LibraryLoaded()) << "the run-time is loaded only for the probe";
}

TEST_P(AdapterProbe, OneFormatIsEnoughAndEveryFormatIsChecked)
{
    // Adapter 1 has only a 32-bit windowed desktop; adapter 2 none at all.
    Machine("count=3 pass0=24 pass1=22 pass2=");
    EXPECT_EQ(1, GetParam().Probe());
    std::string log = TakeLog();
    EXPECT_NE(std::string::npos, log.find("check:0:1:22:22:1")) << "checks go on after one passed: " << log;
    EXPECT_EQ(1, AdapterIsHardware(0));
    EXPECT_EQ(1, AdapterIsHardware(1));
    EXPECT_EQ(0, AdapterIsHardware(2)) << "even though earlier adapters passed";
}

TEST_P(AdapterProbe, RecordsEightOfMoreAdaptersAndKeepsTheReportedCount)
{
    // One adapter more than the table holds: entries 0 to 7 are filled, and index 8 reads as empty
    // and not hardware.
    Machine("count=9");
    EXPECT_EQ(1, GetParam().Probe());
    std::string log = TakeLog();
    EXPECT_NE(std::string::npos, log.find("id:7:")) << log;
    EXPECT_EQ(std::string::npos, log.find("id:8:")) << log;
    EXPECT_EQ(Suffixed("Fake Adapter 7"), AdapterName(7));
    EXPECT_EQ("", std::string(AdapterName(8))) << "outside the table";
    EXPECT_EQ(0, AdapterIsHardware(8));
    EXPECT_EQ(9, AdapterCount());

    // The largest 32-bit count reads as -1 when taken as signed. The probe still has to succeed
    // and stop after entry 7.
    Machine("count=4294967295");
    EXPECT_EQ(1, GetParam().Probe());
    EXPECT_EQ(std::string::npos, TakeLog().find("id:8:"));
    EXPECT_EQ(-1, AdapterCount()) << "the count as reported";
}

TEST_P(AdapterProbe, NoAdapterIsStillASuccess)
{
    // Old contents are planted so that the empty results below can only come from the probe
    // clearing the table.
    strcpy(AdapterTable.AdapterNames[0], "stale");
    AdapterTable.AdapterHardwareFlags[0] = 1;
    Machine("count=0");
    EXPECT_EQ(1, GetParam().Probe());
    EXPECT_EQ(std::string(GetParam().Created) + " count release", TakeLog());
    EXPECT_EQ("", std::string(AdapterName(0)));
    EXPECT_EQ(0, AdapterIsHardware(0));
    EXPECT_EQ(0, AdapterCount());
}

TEST_P(AdapterProbe, AFailedIdentifierLeavesTheSuffixAlone)
{
    Machine("count=2 idfail=0");
    EXPECT_EQ(1, GetParam().Probe());
    // The description counts as empty, which leaves " (DX8) " or " (DX9) " as the whole name;
    // adapter 1 is still read normally.
    EXPECT_EQ(GetParam().Suffix, std::string(AdapterName(0)));
    EXPECT_EQ(Suffixed("Fake Adapter 1"), AdapterName(1));
    EXPECT_EQ(1, AdapterIsHardware(0)) << "the checks do not depend on the identifier";
}

TEST_P(AdapterProbe, ADescriptionThatFillsTheNameKeepsTheSuffix)
{
    // The Description field of the Direct3D identifier holds 512 characters. A length of 511 fills
    // it up to the terminating zero, and 512 leaves no zero at all.
    for (int length : {511, 512}) {
        // No zero byte is left in the table, so a name ends properly only if the probe terminates
        // it.
        memset(AdapterTable.AdapterNames, 'x', sizeof AdapterTable.AdapterNames);
        std::string setting = "count=2 desclen=" + std::to_string(length);
        Machine(setting.c_str());
        EXPECT_EQ(1, GetParam().Probe());
        const std::string suffix = GetParam().Suffix;
        // The description is cut to make room for the suffix. The suffix has 7 characters and the
        // terminator takes one, so DeviceNameSize - 8 letters remain.
        EXPECT_EQ(std::string(DeviceNameSize - 1 - suffix.size(), 'D') + suffix, AdapterName(0)) << length;
        EXPECT_EQ(std::string(AdapterName(0)), AdapterName(1)) << "the next name is its own: " << length;
    }
}

TEST_P(AdapterProbe, FailsWithoutLibraryEntryPointOrObject)
{
    struct Case {
        const char *Situation;
        std::string Library;
        const char *Machine;
    };
    const Case cases[] = {
        {"no library (the system's missing)", "no_such_d3d.dll", ""},
        {"no entry point", GetParam().OtherFakeFile, ""},
        {"no Direct3D object", GetParam().FakeFile, "null"},
    };
    for (const Case &c : cases) {
        strcpy(AdapterTable.AdapterNames[3], "stale");
        AdapterTable.AdapterHardwareFlags[3] = 1;
        // The names and flags are cleared on failure but the count is not, so a caller must look
        // at the probe's result before using AdapterCount.
        AdapterTable.ReportedAdapterCount = 5;
        UseLibrary(c.Library);
        Machine(c.Machine);
        EXPECT_EQ(0, GetParam().Probe()) << c.Situation;
        EXPECT_EQ("", std::string(AdapterName(3))) << c.Situation << ": the table is cleared first";
        EXPECT_EQ(0, AdapterIsHardware(3)) << c.Situation;
        EXPECT_EQ(5, AdapterCount()) << c.Situation << ": the count stays as it was";
        EXPECT_FALSE(LibraryLoaded()) << c.Situation;
    }
    // The log is not taken inside the loop, so it covers all three cases. It holds the creation
    // call alone: without an object there is nothing to count or release.
    EXPECT_EQ(GetParam().Created, TakeLog()) << "only the object case got as far as the entry point";
}

// A bare name is the system directory's file: the fake run-time beside this
// program, where a search by that name would look first, is passed over.
TEST_P(AdapterProbe, ABareNameIsTakenFromTheSystemDirectoryOnly)
{
    *GetParam().Library = GetParam().FakeFile;
    Machine("count=1");
    EXPECT_EQ(0, GetParam().Probe());
    EXPECT_EQ("", TakeLog()) << "the fake was called";
    EXPECT_EQ(nullptr, GetModuleHandleA(GetParam().FakeFile));
}

TEST_P(AdapterProbe, DisplayListNamesTheAdaptersAfterThePrimary)
{
    Machine("count=2 desclen=4");
    EXPECT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    ASSERT_EQ(2, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(Suffixed("DDDD") + " (Primary)", DeviceCatalogue.DisplayDevices[0].Name);
    EXPECT_EQ(Suffixed("DDDD") + " (Secondary)", DeviceCatalogue.DisplayDevices[1].Name);
    EXPECT_EQ(1, DeviceCatalogue.DisplayDevices[0].IsPrimary);
    EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[1].IsPrimary);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(GuidEqual(GUID{}, DeviceCatalogue.DisplayDevices[i].Guid));
        EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[i].LacksFeatures);
        EXPECT_EQ(0, DeviceCatalogue.DisplayDevices[i].IsHardware);
    }
}

TEST_P(AdapterProbe, DisplayListTakesNoMoreThanEightAdapters)
{
    Machine("count=9 desclen=3");
    EXPECT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    EXPECT_EQ(MaxDisplayDevices, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(Suffixed("DDD") + " (Multi-Monitor 7)", DeviceCatalogue.DisplayDevices[7].Name);
}

TEST_P(AdapterProbe, DisplayListWithNoAdapterFindsNoDriver)
{
    Machine("count=0");
    BoxRecorder boxes;
    EXPECT_EQ(0, EnumerateDisplayDevices(Settings.CurrentDriver));
    ExpectOneDeviceBox(boxes.Calls(), "No DirectDraw drivers found!", "Please check DirectX control panel settings");
    EXPECT_EQ(0, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(1, DeviceCatalogue.DisplayDevices[0].IsPrimary) << "entry 0 is the primary even then";
}

TEST_P(AdapterProbe, AFailedProbeAsksForDirectXForBothLists)
{
    UseLibrary("no_such_d3d.dll");
    {
        BoxCatcher catcher;
        EXPECT_EQ(0, EnumerateDisplayDevices(Settings.CurrentDriver));
        ExpectDeviceFailureBox(catcher, "Direct3D initialization failed", GetParam().InstallHint);
        EXPECT_EQ(0, DeviceCatalogue.DisplayCount);
    }
    BoxCatcher catcher;
    EXPECT_EQ(0, EnumerateRenderDevices(Settings.CurrentDriver)) << "the empty table makes the rendering list probe again";
    ExpectDeviceFailureBox(catcher, "Direct3D initialization failed", GetParam().InstallHint);
    EXPECT_EQ(0, DeviceCatalogue.RenderCount);
}

TEST_P(AdapterProbe, RenderingListOffersHardwareWhenAdapterZeroPassed)
{
    Machine("count=1");
    EXPECT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    TakeLog();
    DeviceCatalogue.SelectedRender = 1;
    EXPECT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    EXPECT_EQ("", TakeLog()) << "the display enumeration's table is reused";
    ASSERT_EQ(2, DeviceCatalogue.RenderCount);
    EXPECT_EQ("Direct3D Hardware Acceleration (HAL Driver)", std::string(DeviceCatalogue.RenderDevices[0].Name));
    EXPECT_EQ("Direct3D Software Emulation (Reference Driver)", std::string(DeviceCatalogue.RenderDevices[1].Name));
    EXPECT_TRUE(GuidEqual(TnLHalGuid, DeviceCatalogue.RenderDevices[0].Guid));
    EXPECT_TRUE(GuidEqual(ReferenceGuid, DeviceCatalogue.RenderDevices[1].Guid));
    EXPECT_EQ(1, DeviceCatalogue.RenderDevices[0].IsHardware);
    EXPECT_EQ(0, DeviceCatalogue.RenderDevices[1].IsHardware);
    EXPECT_EQ(0, DeviceCatalogue.RenderDevices[0].LacksFeatures + DeviceCatalogue.RenderDevices[1].LacksFeatures);
    EXPECT_EQ(0, DeviceCatalogue.RenderDevices[0].IsPrimary + DeviceCatalogue.RenderDevices[1].IsPrimary);
    EXPECT_EQ(1, DeviceCatalogue.SelectedRender) << "left to the callers";
}

TEST_P(AdapterProbe, RenderingListWithoutHardwareHasOnlyTheReferenceDevice)
{
    // Only adapter 0 decides, whatever the selected display.
    Machine("count=2 pass0= pass1=22");
    EXPECT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    DeviceCatalogue.SelectedDisplay = 1;
    EXPECT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    ASSERT_EQ(1, DeviceCatalogue.RenderCount);
    EXPECT_EQ("Direct3D Software Emulation (Reference Driver)", std::string(DeviceCatalogue.RenderDevices[0].Name));
    EXPECT_TRUE(GuidEqual(ReferenceGuid, DeviceCatalogue.RenderDevices[0].Guid));
    EXPECT_EQ(0, DeviceCatalogue.RenderDevices[0].IsHardware);
    EXPECT_EQ("", std::string(DeviceCatalogue.RenderDevices[1].Name));
}

TEST_P(AdapterProbe, RenderingListProbesWhenTheTableIsEmpty)
{
    Machine("count=1");
    EXPECT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    EXPECT_EQ(0u, TakeLog().find(GetParam().Created));
    EXPECT_EQ(2, DeviceCatalogue.RenderCount);
}

TEST_P(AdapterProbe, SecondCallsForTheSameDriverLoadNothing)
{
    Machine("count=1");
    EXPECT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    EXPECT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    TakeLog();
    ClearAdapterTable();  // a rebuild of the rendering list would probe now
    EXPECT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    EXPECT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    EXPECT_EQ("", TakeLog());
    EXPECT_EQ(1, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(2, DeviceCatalogue.RenderCount);
}

TEST_P(AdapterProbe, ResetToThisVariantBuildsItsListsAndPicksTheHardwareDevice)
{
    Settings.CurrentDriver = DRIVER_DISABLED;
    // Both lists are marked as built for the disabled driver, so the reset has to rebuild them for
    // the new one.
    DeviceCatalogue.DisplayListDriver = DeviceCatalogue.RenderListDriver = DRIVER_DISABLED;
    // A second adapter is chosen beforehand, so the 0 expected below shows that the reset returns
    // to the first one.
    Settings.Adapter = 1;
    Machine("count=2");
    ResetDeviceSelection(GetParam().Driver);
    EXPECT_EQ(GetParam().Driver, Settings.CurrentDriver);
    EXPECT_EQ(2, DeviceCatalogue.DisplayCount);
    EXPECT_EQ(2, DeviceCatalogue.RenderCount);
    EXPECT_EQ(0u, Settings.Adapter);
    EXPECT_EQ(0, DeviceCatalogue.SelectedRender);
    EXPECT_EQ(RENDER_HARDWARE, Settings.Rendering);
    // The choice reaches the settings as well as the catalogue: entry 0 is selected, and its GUID
    // and hardware rendering are stored with it.
    EXPECT_TRUE(GuidEqual(TnLHalGuid, Settings.D3DGuid));
    EXPECT_TRUE(GuidEqual(GUID{}, Settings.DDGuid));
}

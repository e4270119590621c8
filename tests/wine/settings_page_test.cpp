// The Settings page ("Main") as the user sees and uses it, and what an
// apply stores from it.
#include "devices/display_devices.h"
#include "devices/mappings.h"
#include "devices/render_devices.h"
#include "devices/selection.h"
#include "resources/resource.h"
#include "support/platform_devices.h"
#include "support/sheet_test.h"
#include "ui/page_table.h"
#include "ui/sheet_state.h"

// Opens the property sheet on the Settings page, works its controls as a user would, and checks
// what the page shows as well as what an apply stores in the registry and puts in place as the
// driver DLL. A test fills the device lists and Settings first, because the page is built from
// them, and then calls OpenPage. The Seen it returns dates from before the callback ran; a test
// that needs the later state calls Look inside the callback, while the sheet is open. Expected
// lists are literals or come from PlatformLists, which asks the platform directly. The
// parameterised fixtures further down share these helpers.
class SettingsPage : public SheetTest {
protected:
    // What the page shows, read once it has been opened.
    struct Seen {
        // Selections start at -1, so one that was never read cannot pass for position 0.
        int Driver = -1;
        std::vector<std::string> Drivers, Displays, Software;
        int Display = -1, SoftwareChoice = -1;
        bool Hardware = false, SoftwareOption = false;
        bool DisplayEnabled = false, SoftwareListEnabled = false, HardwareEnabled = false,
             SoftwareEnabled = false, DefaultsEnabled = false, ApplyEnabled = false;
        std::string Notes;
    };
    // Copies the state out of the controls, so the result stays usable once the sheet has closed.
    static Seen Look(SheetDriver &sheet)
    {
        Seen seen;
        seen.Driver = sheet.Selection(IDC_DRIVER_LIST);
        seen.Drivers = sheet.Entries(IDC_DRIVER_LIST);
        seen.Displays = sheet.Entries(IDC_DISPLAY_LIST);
        seen.Software = sheet.Entries(IDC_SOFTWARE_LIST);
        seen.Display = sheet.Selection(IDC_DISPLAY_LIST);
        seen.SoftwareChoice = sheet.Selection(IDC_SOFTWARE_LIST);
        seen.Hardware = sheet.Checked(IDC_HARDWARE);
        seen.SoftwareOption = sheet.Checked(IDC_SOFTWARE);
        seen.DisplayEnabled = sheet.Enabled(IDC_DISPLAY_LIST);
        seen.SoftwareListEnabled = sheet.Enabled(IDC_SOFTWARE_LIST);
        seen.HardwareEnabled = sheet.Enabled(IDC_HARDWARE);
        seen.SoftwareEnabled = sheet.Enabled(IDC_SOFTWARE);
        seen.DefaultsEnabled = sheet.Enabled(IDC_DEFAULTS);
        seen.ApplyEnabled = sheet.ApplyEnabled();
        seen.Notes = sheet.Text(IDC_NOTES);
        return seen;
    }

    // Opens the sheet on this page, runs then, and presses OK unless then
    // closed the sheet; returns what the page showed before then ran.
    Seen OpenPage(const std::function<void(SheetDriver &)> &then = nullptr)
    {
        Seen seen;
        RunSheet([&](SheetDriver &sheet) {
            sheet.ShowPage(SettingsPageIndex);
            // Taken before then runs, since that may change the controls or close the sheet, after
            // which nothing could be read.
            seen = Look(sheet);
            if (then)
                then(sheet);
        });
        return seen;
    }

    // What the page should list for a variant, from what Wine itself
    // reports for its run-time and the names the program gives: the
    // display devices, the software list, and the device the hardware
    // option stands for (the last hardware device; a zero GUID for none).
    struct Lists {
        std::vector<std::string> Displays, Software;
        PlatformDevice Hardware;
        bool HasHardware = false;
    };
    static Lists PlatformLists(uint32_t driver);
    static std::string StoredGuid(const char *name) { return Stored(name).Data; }
    // The raw bytes of the GUID, the form in which the registry holds it, so the two can be
    // compared as strings.
    static std::string GuidBytes(const GUID &guid) { return std::string((const char *)&guid, sizeof guid); }
};

KST_VERSION_FIXTURE(SettingsPageOnWin98, SettingsPage, "win98");

// Closes the software list of an active variant; with the product disabled the entry is missing.
static const char ApiOnly[] = "OpenGL API Rendering Only (No Direct3D)";
static const char Reference[] = "Direct3D Software Emulation (Reference Driver)";

// A single display device keeps its name; of two, the primary display
// driver's ends in " (Primary)" and the other's in " (Secondary)". Wine
// reports no more than that.
static std::vector<std::string> DisplayNamesFor(const std::vector<PlatformDevice> &devices)
{
    std::vector<std::string> names;
    if (devices.size() == 1)
        names.push_back(devices[0].Description);
    // A single device also leaves here, its plain name already added. With none, or more than two,
    // the expectation fails and the list stays empty.
    if (devices.size() != 2) {
        EXPECT_EQ(1u, devices.size()) << "the platform reports more devices than these tests name";
        return names;
    }
    // The suffix depends on Primary alone, so two devices with the same flag would get the same
    // one.
    EXPECT_NE(devices[0].Primary, devices[1].Primary) << "one primary and one secondary device";
    for (const PlatformDevice &device : devices)
        names.push_back(device.Description + (device.Primary ? " (Primary)" : " (Secondary)"));
    return names;
}

SettingsPage::Lists SettingsPage::PlatformLists(uint32_t driver)
{
    Lists lists;
    // DX7 lists its rendering devices one by one, sorted by their Hardware flag. The other branch
    // works from the first adapter and treats anything but DX8 as DX9, so DRIVER_DISABLED is not a
    // meaningful argument.
    if (driver == DRIVER_DX7) {
        lists.Displays = DisplayNamesFor(PlatformDisplayDevices());
        std::vector<PlatformDevice> renderers = PlatformDirect3D7Devices();
        EXPECT_FALSE(renderers.empty()) << "Wine's Direct3D 7 reports no device";
        for (const PlatformDevice &device : renderers) {
            if (device.Hardware) {
                // Each hardware device replaces the one before. Of hardware A, software B and
                // hardware C, C is kept and B goes into the software list.
                lists.Hardware = device;
                lists.HasHardware = true;
            } else {
                lists.Software.push_back(device.Description);
            }
        }
    } else {
        // The adapters named with the run-time's suffix; the hardware
        // pseudo-device when the adapter runs a windowed HAL, and the
        // reference device in the software list.
        std::vector<PlatformAdapter> adapters =
            driver == DRIVER_DX8 ? PlatformDirect3D8Adapters() : PlatformDirect3D9Adapters();
        EXPECT_EQ(1u, adapters.size()) << "the platform reports another number of adapters than these tests name";
        if (adapters.empty())
            return lists;
        // The space after the bracket belongs to the name; the comparison with the page's entries
        // is exact.
        lists.Displays.push_back(adapters[0].Description + (driver == DRIVER_DX8 ? " (DX8) " : " (DX9) "));
        if (adapters[0].Hal) {
            lists.Hardware.Description = "Direct3D Hardware Acceleration (HAL Driver)";
            lists.Hardware.Guid = TnLHalGuid;
            lists.HasHardware = true;
        }
        lists.Software.push_back(Reference);
    }
    // Added after the devices for each run-time, so a software list of one entry means that no
    // software device was found.
    lists.Software.push_back(ApiOnly);
    return lists;
}

TEST_F(SettingsPageOnWin98, ShowsTheLoadedChoice)
{
    ListDirect3DDevices(DRIVER_DX9);
    Seen seen = OpenPage();
    EXPECT_EQ((std::vector<std::string>{"Vantrel Kestrune OpenGL Driver for DX7",
                                        "Vantrel Kestrune OpenGL Driver for DX8",
                                        "Vantrel Kestrune OpenGL Driver for DX9",
                                        "Disable Vantrel Kestrune (Use Default OpenGL Driver)"}),
              seen.Drivers);
    // Positions follow the list above: DX7 is 0, DX8 is 1, DX9 is 2 and "Disable" is 3.
    EXPECT_EQ(2, seen.Driver);
    EXPECT_EQ((std::vector<std::string>{"NVIDIA GeForce GTX 470 (DX9) "}), seen.Displays);
    EXPECT_EQ(0, seen.Display);
    EXPECT_EQ((std::vector<std::string>{Reference, ApiOnly}), seen.Software) << "the hardware device is the option";
    EXPECT_TRUE(seen.Hardware);
    EXPECT_FALSE(seen.SoftwareOption);
    EXPECT_TRUE(seen.DisplayEnabled);
    // The list can be used only while the software option is checked, and here the hardware option
    // is.
    EXPECT_FALSE(seen.SoftwareListEnabled);
    EXPECT_TRUE(seen.HardwareEnabled);
    EXPECT_TRUE(seen.SoftwareEnabled);
    EXPECT_TRUE(seen.DefaultsEnabled);
    EXPECT_FALSE(seen.ApplyEnabled) << "nothing changed yet";
    EXPECT_EQ(Note(IDS_CONFIGURED_DX9), seen.Notes);
}

struct RenderingChoice {
    const char *What;
    int Click;     // the option clicked
    int Software;  // then the software list's position, or -1
    uint32_t Rendering;
    // The GUID expected in the registry; all zero for the API-only entry, which stands for no
    // device.
    GUID Device;
};
// Lets GoogleTest name the case by its description in a failure instead of dumping the bytes of
// the struct.
void PrintTo(const RenderingChoice &c, std::ostream *out)
{
    *out << c.What;
}

class RenderingChoiceOnWin98 : public SettingsPageOnWin98, public ::testing::WithParamInterface<RenderingChoice> {};

TEST_P(RenderingChoiceOnWin98, IsStored)
{
    const RenderingChoice &c = GetParam();
    ListDirect3DDevices(DRIVER_DX9);
    // ListDirect3DDevices leaves the hardware option checked, so clicking it would prove nothing.
    // This case starts from the reference device to make the click a real change.
    if (c.Click == IDC_HARDWARE) {
        Settings.Rendering = RENDER_SOFTWARE;
        Settings.D3DGuid = ReferenceGuid;
    }
    bool softwareListEnabled = false;
    std::string notes;
    OpenPage([&](SheetDriver &sheet) {
        sheet.Click(c.Click);
        // Comes after the click, because the software list is disabled until the software option
        // is checked.
        if (c.Software >= 0)
            sheet.Choose(IDC_SOFTWARE_LIST, c.Software);
        // Read into locals before OK is pressed, as the controls are gone once the sheet closes.
        softwareListEnabled = sheet.Enabled(IDC_SOFTWARE_LIST);
        notes = sheet.Text(IDC_NOTES);
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(c.Click == IDC_SOFTWARE, softwareListEnabled);
    // The note follows the option and not the entry, so the API-only case expects the software
    // note as well.
    EXPECT_EQ(Note(c.Click == IDC_SOFTWARE ? IDS_SOFTWARE_RENDERING : IDS_CONFIGURED_DX9), notes);
    EXPECT_EQ(c.Rendering, StoredDword("Rendering"));
    EXPECT_EQ(GuidBytes(c.Device), StoredGuid("D3DGuid"));
    EXPECT_EQ(VariantBytes(DRIVER_DX9), ActiveDll()) << "the variant is put in place on every apply";
}

// The software list here is the reference device at 0 and the API-only entry at 1. With -1 the
// list is left alone, and the click alone stores the reference device.
INSTANTIATE_TEST_SUITE_P(Choices, RenderingChoiceOnWin98,
                         ::testing::Values(RenderingChoice{"the software option", IDC_SOFTWARE, -1,
                                                           RENDER_SOFTWARE, ReferenceGuid},
                                           RenderingChoice{"the API-only entry", IDC_SOFTWARE, 1,
                                                           RENDER_API_ONLY, GUID()},
                                           RenderingChoice{"the hardware option again", IDC_HARDWARE, -1,
                                                           RENDER_HARDWARE, TnLHalGuid}));

// Apply keeps the software device chosen as the saved one: the rendering
// list drawn anew afterwards (a display chosen again) still shows it, and
// the OK after that saves it.
TEST_F(SettingsPageOnWin98, TheAppliedRenderingDeviceStaysChosenAtTheNextRedraw)
{
    ListDirect3DDevices(DRIVER_DX9);
    bool softwareChecked = false;
    int choice = -1;
    OpenPage([&](SheetDriver &sheet) {
        sheet.Click(IDC_SOFTWARE);
        // Unlike OK, Apply leaves the sheet open, so the same page can be used further.
        sheet.Press(PSBTN_APPLYNOW);
        // Position 0 is the display already selected; choosing it again serves to have the
        // rendering list redrawn from the saved device.
        sheet.Choose(IDC_DISPLAY_LIST, 0);
        softwareChecked = sheet.Checked(IDC_SOFTWARE);
        choice = sheet.Selection(IDC_SOFTWARE_LIST);
        sheet.Press(PSBTN_OK);
    });
    // A software choice that was clicked but not applied is dropped at such a redraw and the
    // hardware option returns, so this holds only if Apply updated the saved device.
    EXPECT_TRUE(softwareChecked) << "the software option, not the hardware one";
    EXPECT_EQ(0, choice) << "the reference device";
    EXPECT_EQ(GuidBytes(ReferenceGuid), StoredGuid("D3DGuid"));
    EXPECT_EQ(RENDER_SOFTWARE, StoredDword("Rendering"));
}

struct DriverChange {
    uint32_t From, To;
    // Signed, unlike the two fields above, so that -1 can stand for no detour.
    int Through;  // a variant chosen on the way, or -1
};
void PrintTo(const DriverChange &c, std::ostream *out)
{
    *out << "from driver " << c.From << " to " << c.To;
    if (c.Through >= 0)
        *out << " through " << c.Through;
}

class DriverChangeOnWin98 : public SettingsPageOnWin98, public ::testing::WithParamInterface<DriverChange> {};

TEST_P(DriverChangeOnWin98, RebuildsThePageAndIsApplied)
{
    const DriverChange &c = GetParam();
    ListDirect3DDevices(c.From);
    Seen after;
    OpenPage([&](SheetDriver &sheet) {
        // The detour makes the page handle two changes in one session, the second starting from
        // whatever state the first left behind.
        if (c.Through >= 0)
            sheet.Choose(IDC_DRIVER_LIST, ListIndexForDriverType((uint32_t)c.Through));
        // The list is addressed by position and not by driver number, hence the conversion.
        sheet.Choose(IDC_DRIVER_LIST, ListIndexForDriverType(c.To));
        // Looks at the page before OK, so these are the effects of the choice itself; the stored
        // values checked below are those of the apply.
        after = Look(sheet);
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(ListIndexForDriverType(c.To), after.Driver);
    EXPECT_TRUE(after.ApplyEnabled);
    if (c.To == DRIVER_DISABLED) {
        EXPECT_EQ(Note(IDS_PRODUCT_DISABLED), after.Notes);
        // The entry left over is the reference device of the variant shown before: disabling keeps
        // that list and takes the API-only entry away.
        EXPECT_EQ((std::vector<std::string>{Reference}), after.Software) << "no API-only entry";
        EXPECT_FALSE(after.DisplayEnabled);
        EXPECT_FALSE(after.SoftwareListEnabled);
        EXPECT_FALSE(after.HardwareEnabled);
        EXPECT_FALSE(after.SoftwareEnabled);
        EXPECT_FALSE(after.DefaultsEnabled);
        EXPECT_EQ(0, SheetState.DriverEnabled);
        EXPECT_EQ(RENDER_NONE, StoredDword("Rendering"));
    } else {
        // The lists of the new variant as the platform reports them.
        Lists expected = PlatformLists(c.To);
        // Stops here if there is no hardware device, since the checks on the option, the rendering
        // mode and the GUID presuppose one.
        ASSERT_TRUE(expected.HasHardware) << "Wine should report a hardware device for this variant";
        EXPECT_EQ(expected.Displays, after.Displays);
        EXPECT_EQ(expected.Software, after.Software);
        EXPECT_TRUE(after.Hardware);
        // Counts up from the DX7 note by the distance between driver numbers, so the three string
        // ids have to keep the same order and spacing as the DRIVER_ constants.
        EXPECT_EQ(Note(IDS_CONFIGURED_DX7 + (int)c.To - DRIVER_DX7), after.Notes);
        EXPECT_TRUE(after.DisplayEnabled);
        EXPECT_TRUE(after.HardwareEnabled);
        // The API-only entry is always counted in a variant's list. A size of 1 therefore means no
        // software device, and the option must be disabled, as happens with DX7 when Wine reports
        // hardware devices alone.
        EXPECT_EQ(expected.Software.size() > 1, after.SoftwareEnabled) << "a software device besides the API entry";
        EXPECT_FALSE(after.SoftwareListEnabled) << "the hardware option is checked";
        EXPECT_TRUE(after.DefaultsEnabled);
        EXPECT_EQ(1, SheetState.DriverEnabled);
        EXPECT_EQ(RENDER_HARDWARE, StoredDword("Rendering"));
        EXPECT_EQ(GuidBytes(expected.Hardware.Guid), StoredGuid("D3DGuid"));
    }
    EXPECT_EQ(c.To, StoredDword("CurrentDriver"));
    EXPECT_EQ(VariantBytes(c.To), ActiveDll());
}

INSTANTIATE_TEST_SUITE_P(Variants, DriverChangeOnWin98,
                         ::testing::Values(DriverChange{DRIVER_DX9, DRIVER_DX7, -1},
                                           DriverChange{DRIVER_DX9, DRIVER_DX8, -1},
                                           DriverChange{DRIVER_DX8, DRIVER_DX9, -1},
                                           DriverChange{DRIVER_DX9, DRIVER_DISABLED, -1},
                                           // Back from "Disable" to the variant the lists were built for.
                                           DriverChange{DRIVER_DX9, DRIVER_DX9, DRIVER_DISABLED},
                                           DriverChange{DRIVER_DX9, DRIVER_DX7, DRIVER_DISABLED}));

// A new user on this machine: the defaults of a first run, then DX7,
// whose devices Wine all reports as hardware devices, then "Disable".
// The hardware option stands for the last of them, and OK stores it.
TEST_F(SettingsPageOnWin98, DisableAfterDx7StoresTheHardwareDevice)
{
    // The test relies on the default variant being DX8, so that choosing DX7 below is a change and
    // makes the page list other devices.
    ASSERT_EQ(DRIVER_DX8, Settings.CurrentDriver);
    ASSERT_EQ(1, EnumerateDisplayDevices(Settings.CurrentDriver));
    ASSERT_EQ(1, EnumerateRenderDevices(Settings.CurrentDriver));
    ResetDeviceSelection(DRIVER_DX8);
    SheetState.DriverEnabled = 1;
    // Both choices are made before OK, so DX7 itself is never applied; its hardware device can
    // reach the registry only through the page's own state.
    OpenPage([](SheetDriver &sheet) {
        sheet.Choose(IDC_DRIVER_LIST, ListIndexForDriverType(DRIVER_DX7));
        sheet.Choose(IDC_DRIVER_LIST, ListIndexForDriverType(DRIVER_DISABLED));
        sheet.Press(PSBTN_OK);
    });
    Lists dx7 = PlatformLists(DRIVER_DX7);
    ASSERT_TRUE(dx7.HasHardware);
    // Confirms the premise of the test: with a software device in the list the page would not be
    // in the state meant here.
    EXPECT_EQ((std::vector<std::string>{ApiOnly}), dx7.Software) << "Wine lists no software device for DX7";
    EXPECT_EQ(DRIVER_DISABLED, StoredDword("CurrentDriver"));
    EXPECT_EQ(RENDER_NONE, StoredDword("Rendering"));
    // The rendering mode is stored as none, yet the device's GUID, name and hardware flag stay
    // those of the DX7 device chosen before.
    EXPECT_EQ(GuidBytes(dx7.Hardware.Guid), StoredGuid("D3DGuid"));
    EXPECT_STREQ(dx7.Hardware.Description.c_str(), Stored("D3DName").Data.c_str());
    EXPECT_EQ(1u, StoredDword("D3DHardware"));
    EXPECT_EQ(VariantBytes(DRIVER_DISABLED), ActiveDll());
}

struct NoteCase {
    const char *What;
    // A plain function pointer; the lambdas below convert to it because they capture nothing.
    void (*Prepare)();
    int Note;
};
void PrintTo(const NoteCase &c, std::ostream *out)
{
    *out << c.What;
}

class NoteOnWin98 : public SettingsPageOnWin98, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(NoteOnWin98, IsShown)
{
    // Has to run before OpenPage, since the page takes its lists and choices from the prepared
    // state when it opens.
    GetParam().Prepare();
    EXPECT_EQ(Note(GetParam().Note), OpenPage().Notes);
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, NoteOnWin98,
    ::testing::Values(NoteCase{"no hardware device",
                               [] {
                                   // The lists are filled by hand with a primary display and the
                                   // reference device alone. As there is no hardware device, the
                                   // warning about that takes precedence over the one for software
                                   // rendering.
                                   AddDisplay("Adapter (DX9) ", 1);
                                   AddRender(Reference, 0, ReferenceGuid);
                                   Settings.D3DGuid = ReferenceGuid;
                                   Settings.Rendering = RENDER_SOFTWARE;
                                   UseDriver(DRIVER_DX9);
                               },
                               IDS_NO_DIRECT3D},
                      NoteCase{"a secondary adapter",
                               [] {
                                   // The added adapter lands at position 1, behind the listed one,
                                   // and Adapter selects it. It is not primary, which is what
                                   // brings up the note.
                                   ListDirect3DDevices(DRIVER_DX9);
                                   AddDisplay("Second adapter (DX9) ", 0);
                                   Settings.Adapter = 1;
                               },
                               IDS_FULLSCREEN_ONLY},
                      NoteCase{"the software device",
                               [] {
                                   // Differs from the first case in that a hardware device is
                                   // listed too, so the note concerns the choice and not its
                                   // absence.
                                   ListDirect3DDevices(DRIVER_DX9);
                                   Settings.D3DGuid = ReferenceGuid;
                                   Settings.Rendering = RENDER_SOFTWARE;
                               },
                               IDS_SOFTWARE_RENDERING},
                      NoteCase{"a device lacking features",
                               [] {
                                   // The final 1 passed to AddRender is what marks this device as
                                   // lacking features; the calls without it bring up no such note.
                                   AddDisplay("Old card", 1);
                                   AddRender("Old card HAL", 1, SomeGuid(1), 1);
                                   Settings.D3DGuid = SomeGuid(1);
                                   Settings.Rendering = RENDER_HARDWARE;
                                   UseDriver(DRIVER_DX7);
                               },
                               IDS_LACKS_FEATURES},
                      NoteCase{"the product disabled",
                               [] {
                                   // The variant is switched after the lists are filled, so the
                                   // page opens disabled with DX9 devices still listed.
                                   ListDirect3DDevices(DRIVER_DX9);
                                   UseDriver(DRIVER_DISABLED);
                               },
                               IDS_PRODUCT_DISABLED}));

TEST_F(SettingsPageOnWin98, NotesAndOptionsFollowTheUser)
{
    ListDirect3DDevices(DRIVER_DX9);
    // Gives the display list a second, non-primary entry at position 1, chosen further down.
    AddDisplay("Second adapter (DX9) ", 0);
    std::string afterSoftware, afterDisplay;
    bool hardwareAgain = false;
    OpenPage([&](SheetDriver &sheet) {
        // The click is never applied. Choosing another display then redraws the options from the
        // saved device, so the software choice is lost, the hardware option returns, and that is
        // what OK stores.
        sheet.Click(IDC_SOFTWARE);
        afterSoftware = sheet.Text(IDC_NOTES);
        sheet.Choose(IDC_DISPLAY_LIST, 1);
        afterDisplay = sheet.Text(IDC_NOTES);
        hardwareAgain = sheet.Checked(IDC_HARDWARE);
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(Note(IDS_SOFTWARE_RENDERING), afterSoftware);
    EXPECT_EQ(Note(IDS_FULLSCREEN_ONLY), afterDisplay);
    EXPECT_TRUE(hardwareAgain) << "a new display device shows the saved rendering device again";
    EXPECT_EQ(1u, StoredDword("Adapter"));
    // Follows from the adapter chosen: the second one was added as not primary.
    EXPECT_EQ(0u, StoredDword("Primary"));
    EXPECT_EQ(RENDER_HARDWARE, StoredDword("Rendering"));
}

struct DefaultsCase {
    const char *What;
    void (*Prepare)();
};
void PrintTo(const DefaultsCase &c, std::ostream *out)
{
    *out << c.What;
}

class SettingsDefaultsOnWin98 : public SettingsPageOnWin98, public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(SettingsDefaultsOnWin98, ChooseTheDx8HardwareDevice)
{
    GetParam().Prepare();
    Seen after;
    OpenPage([&](SheetDriver &sheet) {
        // The button changes the page alone; the values checked in the registry get there through
        // OK.
        sheet.Click(IDC_DEFAULTS);
        after = Look(sheet);
        sheet.Press(PSBTN_OK);
    });
    // Asked of the platform after the sheet has closed, independently of the lists the page built.
    Lists dx8 = PlatformLists(DRIVER_DX8);
    ASSERT_TRUE(dx8.HasHardware) << "Wine's Direct3D 8 should run a windowed HAL";
    // This is the list position; the stored driver number is checked separately below.
    EXPECT_EQ(1, after.Driver) << "the DX8 variant";
    EXPECT_EQ(dx8.Displays, after.Displays);
    EXPECT_EQ(dx8.Software, after.Software);
    EXPECT_EQ(0, after.Display);
    EXPECT_TRUE(after.Hardware);
    EXPECT_FALSE(after.SoftwareListEnabled);
    EXPECT_TRUE(after.ApplyEnabled);
    EXPECT_EQ(DRIVER_DX8, StoredDword("CurrentDriver"));
    EXPECT_EQ(RENDER_HARDWARE, StoredDword("Rendering"));
    EXPECT_EQ(0u, StoredDword("Adapter"));
    EXPECT_EQ(GuidBytes(dx8.Hardware.Guid), StoredGuid("D3DGuid"));
    EXPECT_EQ(VariantBytes(DRIVER_DX8), ActiveDll());
}

INSTANTIATE_TEST_SUITE_P(Variants, SettingsDefaultsOnWin98,
                         ::testing::Values(DefaultsCase{"from DX7",
                                                        [] {
                                                            // These names are made up and differ from what the
                                                            // platform reports, so the expected DX8 lists can
                                                            // appear only if the button has the devices
                                                            // enumerated anew.
                                                            AddDisplay("Card (Primary)", 1);
                                                            AddDisplay("Card (Secondary)", 0,
                                                                                        SomeGuid(9));
                                                            AddRender("RGB emulation", 0,
                                                                                       SomeGuid(1));
                                                            AddRender("HAL", 1, SomeGuid(2));
                                                            // Selects the secondary display, so the button also
                                                            // has to move the display choice back to position 0.
                                                            Settings.DDGuid = SomeGuid(9);
                                                            Settings.D3DGuid = SomeGuid(1);
                                                            Settings.Rendering = RENDER_SOFTWARE;
                                                            UseDriver(DRIVER_DX7);
                                                        }},
                                           DefaultsCase{"from DX9 with the software device", [] {
                                                            // Starts with the software option checked, so a
                                                            // change of variant alone is not enough: the
                                                            // hardware option has to be chosen again as well.
                                                            ListDirect3DDevices(DRIVER_DX9);
                                                            Settings.D3DGuid = ReferenceGuid;
                                                            Settings.Rendering = RENDER_SOFTWARE;
                                                        }}));

// The DX8 variant already current, its adapter without a windowed HAL:
// "Defaults" keeps the lists and chooses the reference device.
TEST_F(SettingsPageOnWin98, DefaultsWithoutAHardwareDeviceChooseTheFirstDevice)
{
    AddDisplay("Adapter (DX8) ", 1);
    AddRender(Reference, 0, ReferenceGuid);
    // Starts on the API-only entry, at position 1, so that moving to the reference device at
    // position 0 is a visible change.
    Settings.Rendering = RENDER_API_ONLY;
    UseDriver(DRIVER_DX8);
    Seen before, after;
    OpenPage([&](SheetDriver &sheet) {
        before = Look(sheet);
        sheet.Click(IDC_DEFAULTS);
        after = Look(sheet);
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(1, before.SoftwareChoice) << "the API-only entry before";
    EXPECT_EQ(1, after.Driver);
    // The hand-made adapter name is still there; a new enumeration would have replaced it with the
    // platform's.
    EXPECT_EQ((std::vector<std::string>{"Adapter (DX8) "}), after.Displays) << "nothing enumerated again";
    EXPECT_EQ((std::vector<std::string>{Reference, ApiOnly}), after.Software);
    EXPECT_EQ(0, after.SoftwareChoice);
    EXPECT_TRUE(after.SoftwareOption);
    EXPECT_FALSE(after.Hardware);
    // With no hardware device in the list the option is disabled as well as unchecked, and the
    // choice falls to the software list.
    EXPECT_FALSE(after.HardwareEnabled);
    EXPECT_TRUE(after.SoftwareEnabled);
    EXPECT_TRUE(after.SoftwareListEnabled);
    EXPECT_TRUE(after.DefaultsEnabled);
    EXPECT_TRUE(after.ApplyEnabled);
    EXPECT_EQ(Note(IDS_NO_DIRECT3D), after.Notes);
    EXPECT_EQ(RENDER_SOFTWARE, StoredDword("Rendering"));
    EXPECT_EQ(GuidBytes(ReferenceGuid), StoredGuid("D3DGuid"));
    EXPECT_EQ(0u, StoredDword("D3DHardware"));
}

TEST_F(SettingsPageOnWin98, EmptyListsShowTheirDefaultEntries)
{
    // No device is added before the page opens, so both lists are empty and the page has to supply
    // entries of its own.
    UseDriver(DRIVER_DX9);
    // Hardware rendering is asked for on purpose: with no such device the page must turn to the
    // software option instead.
    Settings.Rendering = RENDER_HARDWARE;
    Seen seen = OpenPage([](SheetDriver &sheet) { sheet.Press(PSBTN_OK); });
    EXPECT_EQ((std::vector<std::string>{"(Default Display Device)"}), seen.Displays);
    EXPECT_EQ((std::vector<std::string>{"(Default OpenGL Rendering Device)", ApiOnly}), seen.Software);
    EXPECT_EQ(0, seen.SoftwareChoice);
    EXPECT_TRUE(seen.SoftwareOption);
    EXPECT_FALSE(seen.HardwareEnabled);
    // Checked but disabled: with no hardware or software device there is nothing to switch
    // between. The list stays usable, as it still offers two entries.
    EXPECT_FALSE(seen.SoftwareEnabled);
    EXPECT_TRUE(seen.SoftwareListEnabled);
    EXPECT_EQ(0u, StoredDword("Adapter"));
    // Sixteen zero bytes, the size of a GUID: the value is written in full even though no device
    // stands behind the entry.
    EXPECT_EQ(std::string(16, '\0'), StoredGuid("D3DGuid"));
}

TEST_F(SettingsPageOnWin98, SavedAdapterPastTheListSelectsTheFirst)
{
    ListDirect3DDevices(DRIVER_DX9);
    // The list holds one adapter, so 5 lies past its end. The page falls back to position 0, and
    // OK replaces the saved 5 with it.
    Settings.Adapter = 5;
    Seen seen = OpenPage([](SheetDriver &sheet) { sheet.Press(PSBTN_OK); });
    EXPECT_EQ(0, seen.Display);
    EXPECT_EQ(Note(IDS_CONFIGURED_DX9), seen.Notes) << "the first adapter is the primary one";
    EXPECT_EQ(0u, StoredDword("Adapter"));
    EXPECT_EQ(1u, StoredDword("Primary"));
}

TEST_F(SettingsPageOnWin98, ApiOnlyWithAFullRenderingListStoresNoDevice)
{
    AddDisplay("Card", 1);
    // Fills the list to its capacity, leaving no free record for the API-only entry. The GUIDs are
    // numbered from 1, so SomeGuid(3) below is the device at position 2.
    for (int i = 0; i < MaxRenderDevices; ++i)
        AddRender(("Software device " + std::to_string(i)).c_str(), 0, SomeGuid(i + 1));
    // The saved GUID matches a listed device, but the API-only mode takes precedence over it when
    // the page picks its selection.
    Settings.Rendering = RENDER_API_ONLY;
    Settings.D3DGuid = SomeGuid(3);
    UseDriver(DRIVER_DX7);
    Seen seen = OpenPage([](SheetDriver &sheet) { sheet.Press(PSBTN_OK); });
    ASSERT_EQ((size_t)MaxRenderDevices + 1, seen.Software.size());
    // The devices take positions 0 to 15, so the API-only entry sits at 16, one past the last
    // valid device index. Storing it must yield an empty device and not whatever lies there.
    EXPECT_EQ(MaxRenderDevices, seen.SoftwareChoice) << "the API-only entry after the 16 devices";
    EXPECT_TRUE(seen.SoftwareOption);
    EXPECT_EQ(RENDER_API_ONLY, StoredDword("Rendering"));
    EXPECT_EQ(std::string(16, '\0'), StoredGuid("D3DGuid"));
    EXPECT_STREQ("", Stored("D3DName").Data.c_str()) << "the empty record past the list";
}

// The Settings page ("Main") as the user sees and uses it, and what an
// apply stores from it.
#include "resources/resource.h"
#include "support/sheet_test.h"
#include "ui/pages.h"

class SettingsPage : public SheetTest {
protected:
    // What the page shows, read once it has been opened.
    struct Seen {
        int Driver = -1;
        std::vector<std::string> Drivers, Displays, Software;
        int Display = -1, SoftwareChoice = -1;
        bool Hardware = false, SoftwareOption = false;
        bool DisplayEnabled = false, SoftwareListEnabled = false, HardwareEnabled = false,
             SoftwareEnabled = false, DefaultsEnabled = false, ApplyEnabled = false;
        std::string Notes;
    };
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
            seen = Look(sheet);
            if (then)
                then(sheet);
        });
        return seen;
    }

    // The names the catalogue lists, as the page should show them.
    static std::vector<std::string> DisplayNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < DisplayCount; ++i)
            names.push_back(DisplayDevices[i].Name);
        return names;
    }
    static std::vector<std::string> SoftwareNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < RenderCount; ++i) {
            if (!RenderDevices[i].IsHardware)
                names.push_back(RenderDevices[i].Name);
        }
        return names;
    }
    static bool ListsAHardwareDevice()
    {
        for (int i = 0; i < RenderCount; ++i) {
            if (RenderDevices[i].IsHardware)
                return true;
        }
        return false;
    }
    static std::string StoredGuid(const char *name) { return Stored(name).Data; }
    static std::string GuidBytes(const GUID &guid) { return std::string((const char *)&guid, sizeof guid); }
};

KST_VERSION_FIXTURE(SettingsPageOnWin98, SettingsPage, "win98");

static const char ApiOnly[] = "OpenGL API Rendering Only (No Direct3D)";
static const char Reference[] = "Direct3D Software Emulation (Reference Driver)";

TEST_F(SettingsPageOnWin98, ShowsTheLoadedChoice)
{
    ListDirect3DDevices(DRIVER_DX9);
    Seen seen = OpenPage();
    EXPECT_EQ((std::vector<std::string>{"Vantrel Kestrune OpenGL Driver for DX7",
                                        "Vantrel Kestrune OpenGL Driver for DX8",
                                        "Vantrel Kestrune OpenGL Driver for DX9",
                                        "Disable Vantrel Kestrune (Use Default OpenGL Driver)"}),
              seen.Drivers);
    EXPECT_EQ(2, seen.Driver);
    EXPECT_EQ((std::vector<std::string>{"NVIDIA GeForce GTX 470 (DX9) "}), seen.Displays);
    EXPECT_EQ(0, seen.Display);
    EXPECT_EQ((std::vector<std::string>{Reference, ApiOnly}), seen.Software) << "the hardware device is the option";
    EXPECT_TRUE(seen.Hardware);
    EXPECT_FALSE(seen.SoftwareOption);
    EXPECT_TRUE(seen.DisplayEnabled);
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
    GUID Device;
};
void PrintTo(const RenderingChoice &c, std::ostream *out)
{
    *out << c.What;
}

class RenderingChoiceOnWin98 : public SettingsPageOnWin98, public ::testing::WithParamInterface<RenderingChoice> {};

TEST_P(RenderingChoiceOnWin98, IsStored)
{
    const RenderingChoice &c = GetParam();
    ListDirect3DDevices(DRIVER_DX9);
    if (c.Click == IDC_HARDWARE) {
        Settings.Rendering = RENDER_SOFTWARE;
        Settings.D3DGuid = ReferenceGuid;
    }
    bool softwareListEnabled = false;
    std::string notes;
    OpenPage([&](SheetDriver &sheet) {
        sheet.Click(c.Click);
        if (c.Software >= 0)
            sheet.Choose(IDC_SOFTWARE_LIST, c.Software);
        softwareListEnabled = sheet.Enabled(IDC_SOFTWARE_LIST);
        notes = sheet.Text(IDC_NOTES);
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(c.Click == IDC_SOFTWARE, softwareListEnabled);
    EXPECT_EQ(Note(c.Click == IDC_SOFTWARE ? IDS_SOFTWARE_RENDERING : IDS_CONFIGURED_DX9), notes);
    EXPECT_EQ(c.Rendering, StoredDword("Rendering"));
    EXPECT_EQ(GuidBytes(c.Device), StoredGuid("D3DGuid"));
    EXPECT_EQ(VariantBytes(DRIVER_DX9), ActiveDll()) << "the variant is put in place on every apply";
}

INSTANTIATE_TEST_SUITE_P(Choices, RenderingChoiceOnWin98,
                         ::testing::Values(RenderingChoice{"the software option", IDC_SOFTWARE, -1,
                                                           RENDER_SOFTWARE, ReferenceGuid},
                                           RenderingChoice{"the API-only entry", IDC_SOFTWARE, 1,
                                                           RENDER_API_ONLY, GUID()},
                                           RenderingChoice{"the hardware option again", IDC_HARDWARE, -1,
                                                           RENDER_HARDWARE, TnLHalGuid}));

struct DriverChange {
    uint32_t From, To;
};
void PrintTo(const DriverChange &c, std::ostream *out)
{
    *out << "from driver " << c.From << " to " << c.To;
}

class DriverChangeOnWin98 : public SettingsPageOnWin98, public ::testing::WithParamInterface<DriverChange> {};

TEST_P(DriverChangeOnWin98, RebuildsThePageAndIsApplied)
{
    const DriverChange &c = GetParam();
    ListDirect3DDevices(c.From);
    Seen after;
    std::vector<std::string> displays, software;
    bool hardwareListed = false;
    OpenPage([&](SheetDriver &sheet) {
        sheet.Choose(IDC_DRIVER_LIST, ListIndexForDriverType(c.To));
        after = Look(sheet);
        displays = DisplayNames();
        software = SoftwareNames();
        hardwareListed = ListsAHardwareDevice();
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(ListIndexForDriverType(c.To), after.Driver);
    EXPECT_TRUE(after.ApplyEnabled);
    if (c.To == DRIVER_DISABLED) {
        EXPECT_EQ(Note(IDS_PRODUCT_DISABLED), after.Notes);
        EXPECT_EQ((std::vector<std::string>{Reference}), after.Software) << "no API-only entry";
        EXPECT_FALSE(after.DisplayEnabled);
        EXPECT_FALSE(after.SoftwareListEnabled);
        EXPECT_FALSE(after.HardwareEnabled);
        EXPECT_FALSE(after.SoftwareEnabled);
        EXPECT_FALSE(after.DefaultsEnabled);
        EXPECT_EQ(0, DriverEnabled);
        EXPECT_EQ(RENDER_NONE, StoredDword("Rendering"));
    } else {
        // The lists now come from the new variant's devices.
        EXPECT_EQ(displays, after.Displays);
        software.push_back(ApiOnly);
        EXPECT_EQ(software, after.Software);
        ASSERT_TRUE(hardwareListed) << "the variant's devices should include a hardware device";
        EXPECT_TRUE(after.Hardware);
        EXPECT_EQ(Note(IDS_CONFIGURED_DX7 + (int)c.To - DRIVER_DX7), after.Notes);
        EXPECT_TRUE(after.DisplayEnabled);
        EXPECT_TRUE(after.DefaultsEnabled);
        EXPECT_EQ(1, DriverEnabled);
        EXPECT_EQ(RENDER_HARDWARE, StoredDword("Rendering"));
    }
    EXPECT_EQ(c.To, StoredDword("CurrentDriver"));
    EXPECT_EQ(VariantBytes(c.To), ActiveDll());
}

INSTANTIATE_TEST_SUITE_P(Variants, DriverChangeOnWin98,
                         ::testing::Values(DriverChange{DRIVER_DX9, DRIVER_DX7}, DriverChange{DRIVER_DX9, DRIVER_DX8},
                                           DriverChange{DRIVER_DX8, DRIVER_DX9},
                                           DriverChange{DRIVER_DX9, DRIVER_DISABLED}));

struct NoteCase {
    const char *What;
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
    GetParam().Prepare();
    EXPECT_EQ(Note(GetParam().Note), OpenPage().Notes);
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, NoteOnWin98,
    ::testing::Values(NoteCase{"no hardware device",
                               [] {
                                   AddDisplay("Adapter (DX9) ", 1);
                                   AddRender(Reference, 0, ReferenceGuid);
                                   Settings.D3DGuid = ReferenceGuid;
                                   Settings.Rendering = RENDER_SOFTWARE;
                                   UseDriver(DRIVER_DX9);
                               },
                               IDS_NO_DIRECT3D},
                      NoteCase{"a secondary adapter",
                               [] {
                                   ListDirect3DDevices(DRIVER_DX9);
                                   AddDisplay("Second adapter (DX9) ", 0);
                                   Settings.Adapter = 1;
                               },
                               IDS_FULLSCREEN_ONLY},
                      NoteCase{"the software device",
                               [] {
                                   ListDirect3DDevices(DRIVER_DX9);
                                   Settings.D3DGuid = ReferenceGuid;
                                   Settings.Rendering = RENDER_SOFTWARE;
                               },
                               IDS_SOFTWARE_RENDERING},
                      NoteCase{"a device lacking features",
                               [] {
                                   AddDisplay("Old card", 1);
                                   AddRender("Old card HAL", 1, SomeGuid(1), 1);
                                   Settings.D3DGuid = SomeGuid(1);
                                   Settings.Rendering = RENDER_HARDWARE;
                                   UseDriver(DRIVER_DX7);
                               },
                               IDS_LACKS_FEATURES},
                      NoteCase{"the product disabled",
                               [] {
                                   ListDirect3DDevices(DRIVER_DX9);
                                   UseDriver(DRIVER_DISABLED);
                               },
                               IDS_PRODUCT_DISABLED}));

TEST_F(SettingsPageOnWin98, NotesAndOptionsFollowTheUser)
{
    ListDirect3DDevices(DRIVER_DX9);
    AddDisplay("Second adapter (DX9) ", 0);
    std::string afterSoftware, afterDisplay;
    bool hardwareAgain = false;
    OpenPage([&](SheetDriver &sheet) {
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
    std::vector<std::string> displays;
    GUID chosen = {};
    OpenPage([&](SheetDriver &sheet) {
        sheet.Click(IDC_DEFAULTS);
        after = Look(sheet);
        displays = DisplayNames();
        chosen = SelectedRenderRecord().Guid;
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(1, after.Driver) << "the DX8 variant";
    EXPECT_EQ(displays, after.Displays);
    EXPECT_EQ(0, after.Display);
    EXPECT_TRUE(after.Hardware);
    EXPECT_FALSE(after.SoftwareListEnabled);
    EXPECT_TRUE(after.ApplyEnabled);
    EXPECT_EQ(DRIVER_DX8, StoredDword("CurrentDriver"));
    EXPECT_EQ(RENDER_HARDWARE, StoredDword("Rendering"));
    EXPECT_EQ(0u, StoredDword("Adapter"));
    EXPECT_EQ(GuidBytes(chosen), StoredGuid("D3DGuid"));
    EXPECT_EQ(VariantBytes(DRIVER_DX8), ActiveDll());
}

INSTANTIATE_TEST_SUITE_P(Variants, SettingsDefaultsOnWin98,
                         ::testing::Values(DefaultsCase{"from DX7",
                                                        [] {
                                                            AddDisplay("Card (Primary)", 1);
                                                            AddDisplay("Card (Secondary)", 0,
                                                                                        SomeGuid(9));
                                                            AddRender("RGB emulation", 0,
                                                                                       SomeGuid(1));
                                                            AddRender("HAL", 1, SomeGuid(2));
                                                            Settings.DDGuid = SomeGuid(9);
                                                            Settings.D3DGuid = SomeGuid(1);
                                                            Settings.Rendering = RENDER_SOFTWARE;
                                                            UseDriver(DRIVER_DX7);
                                                        }},
                                           DefaultsCase{"from DX9 with the software device", [] {
                                                            ListDirect3DDevices(DRIVER_DX9);
                                                            Settings.D3DGuid = ReferenceGuid;
                                                            Settings.Rendering = RENDER_SOFTWARE;
                                                        }}));

TEST_F(SettingsPageOnWin98, EmptyListsShowTheirDefaultEntries)
{
    UseDriver(DRIVER_DX9);
    Settings.Rendering = RENDER_HARDWARE;
    Seen seen = OpenPage([](SheetDriver &sheet) { sheet.Press(PSBTN_OK); });
    EXPECT_EQ((std::vector<std::string>{"(Default Display Device)"}), seen.Displays);
    EXPECT_EQ((std::vector<std::string>{"(Default OpenGL Rendering Device)", ApiOnly}), seen.Software);
    EXPECT_EQ(0, seen.SoftwareChoice);
    EXPECT_TRUE(seen.SoftwareOption);
    EXPECT_FALSE(seen.HardwareEnabled);
    EXPECT_FALSE(seen.SoftwareEnabled);
    EXPECT_TRUE(seen.SoftwareListEnabled);
    EXPECT_EQ(0u, StoredDword("Adapter"));
    EXPECT_EQ(std::string(16, '\0'), StoredGuid("D3DGuid"));
}

TEST_F(SettingsPageOnWin98, SavedAdapterPastTheListSelectsTheFirst)
{
    ListDirect3DDevices(DRIVER_DX9);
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
    for (int i = 0; i < MaxRenderDevices; ++i)
        AddRender(("Software device " + std::to_string(i)).c_str(), 0, SomeGuid(i + 1));
    Settings.Rendering = RENDER_API_ONLY;
    Settings.D3DGuid = SomeGuid(3);
    UseDriver(DRIVER_DX7);
    Seen seen = OpenPage([](SheetDriver &sheet) { sheet.Press(PSBTN_OK); });
    ASSERT_EQ((size_t)MaxRenderDevices + 1, seen.Software.size());
    EXPECT_EQ(MaxRenderDevices, seen.SoftwareChoice) << "the API-only entry after the 16 devices";
    EXPECT_TRUE(seen.SoftwareOption);
    EXPECT_EQ(RENDER_API_ONLY, StoredDword("Rendering"));
    EXPECT_EQ(std::string(16, '\0'), StoredGuid("D3DGuid"));
    EXPECT_STREQ("", Stored("D3DName").Data.c_str()) << "the empty record past the list";
}

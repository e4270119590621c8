// The Advanced page as the user sees and uses it, and what an apply stores
// from it.
#include "common/messages.h"
#include "common/run_state.h"
#include "resources/resource.h"
#include "support/process.h"
#include "support/settings_values.h"
#include "support/sheet_test.h"
#include "ui/page_table.h"
#include "ui/sheet_state.h"

// Sets the global Settings, opens the property sheet on the Advanced page, and works its controls
// inside a callback. What the callback sees is copied into locals and checked once the sheet has
// gone, along with the values StoredDword reads back. The order matters: Settings are filled
// before OpenPage, controls are read while the sheet is still open, and stored values are read
// after OK. CheckBoxValues ties each check box to its field and saved name, so the check-box tests
// loop over one table. The log tests take their cases as parameters, and the tests run on the
// win98 variant of the fixture.
class AdvancedPage : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        ListDirect3DDevices(DRIVER_DX9);
    }

    // A snapshot of the log controls. Position starts at -1, which no test expects, so a callback
    // that never ran fails the position check.
    struct LogControls {
        int Position = -1;
        std::string Label;
        bool CrashProof = false, CrashProofEnabled = false, ViewLogEnabled = false, TrackbarEnabled = false;
    };
    // Reads the live controls, so it has to be called from within the OpenPage callback. The copy
    // it returns can be checked after the sheet has closed.
    static LogControls LookAtLog(SheetDriver &sheet)
    {
        LogControls seen;
        seen.Position = sheet.Position(IDC_LOG_LEVEL);
        seen.Label = sheet.Text(IDC_LOG_LEVEL_NAME);
        seen.CrashProof = sheet.Checked(IDC_CRASH_PROOF);
        seen.CrashProofEnabled = sheet.Enabled(IDC_CRASH_PROOF);
        seen.ViewLogEnabled = sheet.Enabled(IDC_VIEW_LOG);
        seen.TrackbarEnabled = sheet.Enabled(IDC_LOG_LEVEL);
        return seen;
    }

    // Opens the sheet on this page and runs then there.
    void OpenPage(const std::function<void(SheetDriver &)> &then)
    {
        // The page is brought up before then runs, so callbacks can use the Advanced controls at
        // once. Callers read what then collected as soon as RunSheet returns.
        RunSheet([&](SheetDriver &sheet) {
            sheet.ShowPage(AdvancedPageIndex);
            then(sheet);
        });
    }
};

KST_VERSION_FIXTURE(AdvancedPageOnWin98, AdvancedPage, "win98");

// Each check box in template order and the value it is saved as; "Enable
// CAD Precision" checked means FastFPU 0.
struct CheckBoxValue {
    int Id;
    const char *Value;
    // A pointer to member, so that one loop can read or write whichever field belongs to the box,
    // as in Settings.*box.Field.
    uint32_t SettingsRecord::*Field;
    // A box is checked when (field != 0) != Inverted. FastFPU 1 gives true != true, so its box is
    // clear; FastFPU 0 gives false != true, so it is checked.
    bool Inverted;
};
// CheckBoxIds and DefaultChecks return their results in this table's order, which lets them be
// compared element by element. The value names also become parts of test names, so they must stay
// unique and consist of letters and digits.
static const CheckBoxValue CheckBoxValues[] = {
    {IDC_MULTITEXTURE, "Multitexture", &SettingsRecord::Multitexture, false},
    {IDC_ALWAYS_BLIT, "FullscreenBlit", &SettingsRecord::FullscreenBlit, false},
    {IDC_SYNC_REFRESH, "WaitForRetrace", &SettingsRecord::WaitForRetrace, false},
    {IDC_MIPMAPPING, "UseMipmaps", &SettingsRecord::UseMipmaps, false},
    {IDC_CAD_PRECISION, "FastFPU", &SettingsRecord::FastFPU, true},
    {IDC_MULTITHREADED, "MultiThreaded", &SettingsRecord::MultiThreaded, false},
    {IDC_APP_SETTINGS, "AppCustomizations", &SettingsRecord::AppCustomizations, false},
};

static std::vector<int> CheckBoxIds()
{
    std::vector<int> ids;
    for (const CheckBoxValue &box : CheckBoxValues)
        ids.push_back(box.Id);
    return ids;
}

// What each box shows for the default settings.
static std::vector<bool> DefaultChecks()
{
    std::vector<bool> checks;
    // FastFPU has the default 0 and is inverted, so (0 != 0) != true makes its box checked.
    // Multitexture has the default 1 and is not inverted, so it is checked too.
    for (const CheckBoxValue &box : CheckBoxValues)
        checks.push_back((ExpectedValueNamed(box.Value)->Default != 0) != box.Inverted);
    return checks;
}

// A pair of values as loaded from the settings, and the trackbar position and label they must lead
// to.
struct StoredLog {
    uint32_t Logging, DebugLevel;
    int Position;
    const char *Label;
};
// GoogleTest finds this overload by argument type and uses it to describe the parameter; without
// it the struct would be printed as raw bytes.
void PrintTo(const StoredLog &c, std::ostream *out)
{
    *out << "Logging " << c.Logging << ", DebugLevel " << c.DebugLevel;
}

class StoredLogOnWin98 : public AdvancedPageOnWin98, public ::testing::WithParamInterface<StoredLog> {};

TEST_P(StoredLogOnWin98, ShowsOnTheTrackbar)
{
    Settings.Logging = GetParam().Logging;
    Settings.DebugLevel = GetParam().DebugLevel;
    LogControls seen;
    OpenPage([&](SheetDriver &sheet) { seen = LookAtLog(sheet); });
    EXPECT_EQ(GetParam().Position, seen.Position);
    EXPECT_EQ(GetParam().Label, seen.Label);
    // Logging holds two facts: 0 is off, and 2 is on with the crash-proof box checked. The box and
    // the View Log button are therefore enabled for 1 and 2 alike.
    EXPECT_EQ(GetParam().Logging == 2, seen.CrashProof);
    EXPECT_EQ(GetParam().Logging != 0, seen.CrashProofEnabled);
    EXPECT_EQ(GetParam().Logging != 0, seen.ViewLogEnabled);
    // The trackbar stays enabled even with logging off, since it is the control that turns logging
    // on again.
    EXPECT_TRUE(seen.TrackbarEnabled);
}

// With Logging 0 the position is 0 whatever DebugLevel says. Otherwise the trackbar runs against
// DebugLevel: level 0 is position 3, level 1 is 2 and level 2 is 1. A level past the range, such
// as 7, also shows as position 1.
INSTANTIATE_TEST_SUITE_P(Levels, StoredLogOnWin98,
                         ::testing::Values(StoredLog{0, 1, 0, "Disabled"}, StoredLog{2, 0, 3, "Info, Warnings and Errors"},
                                           StoredLog{1, 2, 1, "Errors only"},
                                           StoredLog{1, 1, 2, "Warnings and Errors"},
                                           StoredLog{1, 7, 1, "Errors only"}));

struct TrackbarMove {
    const char *Keys;  // for the test's name
    // Virtual-key codes sent to the trackbar one after the other, in this order.
    std::vector<UINT> Presses;
    // Whether the crash-proof box is clicked before the keys are sent. It starts clear because the
    // test loads Logging 1.
    bool CrashProof;
    int Position;
    const char *Label;
    uint32_t Logging, DebugLevel;  // DebugLevel is 5 before the move
};
void PrintTo(const TrackbarMove &c, std::ostream *out)
{
    *out << c.Keys << (c.CrashProof ? " crash-proof" : "");
}

class TrackbarOnWin98 : public AdvancedPageOnWin98, public ::testing::WithParamInterface<TrackbarMove> {};

// The trackbar moved with the keyboard, as the user can: the control
// moves itself and tells the page through its own notifications.
TEST_P(TrackbarOnWin98, SetsLoggingAndDebugLevel)
{
    const TrackbarMove &c = GetParam();
    // DebugLevel 5 is not a level that the moves below are expected to store, so finding 5
    // afterwards proves that the loaded value was kept.
    Settings.Logging = 1;
    Settings.DebugLevel = 5;  // shows as "Errors only", position 1
    LogControls seen;
    bool applyEnabled = false;
    OpenPage([&](SheetDriver &sheet) {
        // The click comes before the keys because a move to position 0 disables this box. At this
        // point Logging is 1, so the box is enabled.
        if (c.CrashProof)
            sheet.Click(IDC_CRASH_PROOF);
        for (UINT key : c.Presses)
            sheet.Key(IDC_LOG_LEVEL, key);
        seen = LookAtLog(sheet);
        // Read before OK is pressed, while the sheet and its Apply button still exist.
        applyEnabled = sheet.ApplyEnabled();
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(c.Position, seen.Position);
    EXPECT_EQ(c.Label, seen.Label);
    EXPECT_EQ(c.Position != 0, seen.CrashProofEnabled);
    EXPECT_EQ(c.Position != 0, seen.ViewLogEnabled);
    EXPECT_TRUE(applyEnabled);
    // Position 0 stores 0 even with the crash-proof box checked; any other position stores 2 with
    // the box checked and 1 without.
    EXPECT_EQ(c.Logging, StoredDword("Logging"));
    EXPECT_EQ(c.DebugLevel, StoredDword("DebugLevel"));
}

// Each row starts at position 1. Two presses of right reach position 3, which stores DebugLevel 0,
// and with the crash-proof box checked Logging becomes 2. The last row passes through position 3
// on its way to 0 and still expects DebugLevel 5, so only the final position may decide what is
// stored.
INSTANTIATE_TEST_SUITE_P(
    Keys, TrackbarOnWin98,
    ::testing::Values(TrackbarMove{"left", {VK_LEFT}, true, 0, "Disabled", 0, 5},
                      TrackbarMove{"right", {VK_RIGHT}, false, 2, "Warnings and Errors", 1, 1},
                      TrackbarMove{"end", {VK_END}, false, 3, "Info, Warnings and Errors", 1, 0},
                      TrackbarMove{"right twice", {VK_RIGHT, VK_RIGHT}, true, 3, "Info, Warnings and Errors", 2, 0},
                      TrackbarMove{"right", {VK_RIGHT}, true, 2, "Warnings and Errors", 2, 1},
                      TrackbarMove{"end, then home", {VK_END, VK_HOME}, true, 0, "Disabled", 0, 5}));

// Loads the opposite of each default, so a box that ignored its field and showed the default would
// be noticed. The clicks then show that a change made on the page reaches the stored value.
TEST_F(AdvancedPageOnWin98, CheckBoxesShowAndStoreTheirFields)
{
    // Every box the other way round from the defaults; then two clicked.
    for (const CheckBoxValue &box : CheckBoxValues)
        Settings.*box.Field = ExpectedValueNamed(box.Value)->Default ? 0 : 1;
    std::vector<bool> shown;
    OpenPage([&](SheetDriver &sheet) {
        for (int id : CheckBoxIds())
            shown.push_back(sheet.Checked(id));
        // FastFPU was loaded as 1, which shows as a clear box, so this click checks it and must
        // store 0. Multitexture was loaded as 0 and the next click turns it to 1.
        sheet.Click(IDC_CAD_PRECISION);
        sheet.Click(IDC_MULTITEXTURE);
        sheet.Press(PSBTN_OK);
    });
    std::vector<bool> expected = DefaultChecks();
    // Negating a field negates its check mark whether or not the box is inverted, so flipping the
    // default marks gives the expected ones.
    expected.flip();
    EXPECT_EQ(expected, shown);
    EXPECT_EQ(0u, StoredDword("FastFPU")) << "CAD precision checked";
    EXPECT_EQ(1u, StoredDword("Multitexture"));
    for (const CheckBoxValue &box : CheckBoxValues) {
        // The five boxes that were not clicked must come back with the values they were loaded
        // with.
        if (box.Id != IDC_CAD_PRECISION && box.Id != IDC_MULTITEXTURE)
            EXPECT_EQ(ExpectedValueNamed(box.Value)->Default ? 0u : 1u, StoredDword(box.Value)) << box.Value;
    }
}

// One box the other way round from all the others, so that two boxes
// whose fields were swapped cannot hide behind equal values.
class OneCheckBoxOnWin98 : public AdvancedPageOnWin98,
                           public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(OneCheckBoxOnWin98, ShowsAndStoresItsOwnField)
{
    const size_t odd = (size_t)std::get<0>(GetParam());
    const bool oddChecked = std::get<1>(GetParam());
    std::vector<bool> expected;
    for (size_t i = 0; i < std::size(CheckBoxValues); ++i) {
        const CheckBoxValue &box = CheckBoxValues[i];
        // With odd 0 and oddChecked true, the Multitexture box is checked and its field becomes 1.
        // The other boxes are clear and their fields become 0, apart from FastFPU, where a clear
        // box means 1.
        bool checked = i == odd ? oddChecked : !oddChecked;
        expected.push_back(checked);
        Settings.*box.Field = checked != box.Inverted ? 1 : 0;
    }
    std::vector<bool> shown;
    OpenPage([&](SheetDriver &sheet) {
        for (const CheckBoxValue &box : CheckBoxValues)
            shown.push_back(sheet.Checked(box.Id));
        // No box was clicked, so OK must store the same values that were loaded.
        sheet.Press(PSBTN_OK);
    });
    // An assertion that ends the test, because the loop below indexes shown and would read past
    // its end if it were shorter.
    ASSERT_EQ(std::size(CheckBoxValues), shown.size());
    for (size_t i = 0; i < std::size(CheckBoxValues); ++i) {
        const CheckBoxValue &box = CheckBoxValues[i];
        EXPECT_EQ(expected[i], shown[i]) << "box " << box.Id << " shows " << box.Value;
        EXPECT_EQ(expected[i] != box.Inverted ? 1u : 0u, StoredDword(box.Value))
            << "box " << box.Id << (expected[i] ? " checked" : " clear");
    }
}

// Range leaves out its end, so the indexes run from 0 to 6; with both values of Bool that makes
// fourteen tests.
INSTANTIATE_TEST_SUITE_P(Boxes, OneCheckBoxOnWin98,
                         ::testing::Combine(::testing::Range(0, (int)std::size(CheckBoxValues)), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>> &info) {
                             // Builds names such as FastFPUCheckedAlone, so a failure names the
                             // box and the case instead of a parameter number.
                             return std::string(CheckBoxValues[std::get<0>(info.param)].Value) +
                                    (std::get<1>(info.param) ? "CheckedAlone" : "ClearAlone");
                         });

TEST_F(AdvancedPageOnWin98, ListsShowAndStoreTheirPositions)
{
    Settings.TnL = 2;
    Settings.Multisample = 9;  // past the list: no selection
    std::vector<std::string> tnl, multisample;
    // Both starting values differ from the expected 2 and -1, so a selection that was never read
    // cannot pass.
    int tnlShown = -1, multisampleShown = 0;
    OpenPage([&](SheetDriver &sheet) {
        tnl = sheet.Entries(IDC_TNL_LIST);
        multisample = sheet.Entries(IDC_MULTISAMPLE_LIST);
        tnlShown = sheet.Selection(IDC_TNL_LIST);
        multisampleShown = sheet.Selection(IDC_MULTISAMPLE_LIST);
        // The list position is itself the stored value: choosing position 3 must store TnL 3. The
        // multisample list is left alone, to see what an apply does without a selection.
        sheet.Choose(IDC_TNL_LIST, 3);
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ((std::vector<std::string>{"Auto", "Mesa Software TnL", "Direct3D Software TnL", "Direct3D Hardware TnL"}),
              tnl);
    EXPECT_EQ((std::vector<std::string>{"Off", "Fastest", "Nicest"}), multisample);
    EXPECT_EQ(2, tnlShown);
    EXPECT_EQ(-1, multisampleShown);
    EXPECT_EQ(3u, StoredDword("TnL"));
    EXPECT_EQ(9u, StoredDword("Multisample")) << "a list without a selection keeps the loaded value";
}

TEST_F(AdvancedPageOnWin98, DefaultsRestoreTheDefaultOptions)
{
    // Each option set here, apart from DebugLevel, differs from the default expected below, so a
    // control that the Defaults button misses shows up.
    Settings.Multitexture = 0;
    Settings.WaitForRetrace = 1;
    Settings.FastFPU = 1;
    Settings.TnL = 3;
    Settings.Multisample = 2;
    Settings.Logging = 2;
    Settings.DebugLevel = 1;
    std::vector<bool> checks;
    LogControls log;
    int tnl = -1, multisample = -1;
    bool applyEnabled = false;
    OpenPage([&](SheetDriver &sheet) {
        sheet.Click(IDC_DEFAULTS);
        // The controls are read after the click but before OK, which checks that the button
        // changes the page itself as well as what is stored later.
        for (int id : CheckBoxIds())
            checks.push_back(sheet.Checked(id));
        tnl = sheet.Selection(IDC_TNL_LIST);
        multisample = sheet.Selection(IDC_MULTISAMPLE_LIST);
        log = LookAtLog(sheet);
        applyEnabled = sheet.ApplyEnabled();
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(DefaultChecks(), checks);
    EXPECT_EQ(0, tnl);
    EXPECT_EQ(0, multisample);
    EXPECT_EQ(0, log.Position);
    EXPECT_EQ("Disabled", log.Label);
    EXPECT_FALSE(log.CrashProof);
    EXPECT_FALSE(log.CrashProofEnabled);
    EXPECT_FALSE(log.ViewLogEnabled);
    EXPECT_TRUE(applyEnabled);
    EXPECT_EQ(1u, StoredDword("Multitexture"));
    EXPECT_EQ(0u, StoredDword("WaitForRetrace"));
    EXPECT_EQ(0u, StoredDword("FastFPU"));
    EXPECT_EQ(0u, StoredDword("TnL"));
    EXPECT_EQ(0u, StoredDword("Multisample"));
    EXPECT_EQ(0u, StoredDword("Logging"));
    // The defaults put the trackbar at position 0, and a position of 0 leaves the loaded
    // DebugLevel alone, as in the trackbar tests.
    EXPECT_EQ(1u, StoredDword("DebugLevel")) << "unchanged";
}

TEST_F(AdvancedPageOnWin98, EnablesFollowTheSettingsPage)
{
    // With Logging 0 the crash-proof box and the View Log button would be disabled on their own
    // account, and could not show what the driver choice does.
    Settings.Logging = 1;
    std::vector<int> driverControls = CheckBoxIds();
    // These controls and the check boxes follow the driver alone. The two multisample controls are
    // checked separately, since position 0 disables them while the rest stay enabled.
    for (int id : {IDC_TNL_LABEL, IDC_TNL_LIST, IDC_DEFAULTS, IDC_LOG_LEVEL, IDC_LOG_LEVEL_NAME, IDC_LOG_MAX,
                   IDC_LOG_NONE, IDC_CRASH_PROOF, IDC_VIEW_LOG})
        driverControls.push_back(id);
    struct Step {
        int Driver;                 // driver list position chosen on the Settings page
        bool Enabled, Multisample;  // what the Advanced page then shows
    };
    // Position 3 disables everything, and the step to position 1 after it checks that the controls
    // come back within the same open sheet.
    const Step steps[] = {{0, true, false}, {2, true, true}, {3, false, false}, {1, true, true}};
    // Mismatches are collected as text and compared once at the end, so one failure lists each
    // wrong control with its driver position.
    std::vector<std::string> problems;
    OpenPage([&](SheetDriver &sheet) {
        for (const Step &step : steps) {
            // The driver list is on the other page, so each step goes there, chooses, and returns
            // before looking at the enabled states.
            sheet.ShowPage(SettingsPageIndex);
            sheet.Choose(IDC_DRIVER_LIST, step.Driver);
            sheet.ShowPage(AdvancedPageIndex);
            std::string where = "driver list position " + std::to_string(step.Driver) + ": control ";
            for (int id : driverControls) {
                if (sheet.Enabled(id) != step.Enabled)
                    problems.push_back(where + std::to_string(id));
            }
            for (int id : {IDC_MULTISAMPLE_LABEL, IDC_MULTISAMPLE_LIST}) {
                if (sheet.Enabled(id) != step.Multisample)
                    problems.push_back(where + std::to_string(id) + " (multisampling)");
            }
        }
    });
    EXPECT_EQ(std::vector<std::string>(), problems);
}

TEST_F(AdvancedPageOnWin98, ViewLogWithoutALogSaysSo)
{
    // Logging must be on, or the View Log button would be disabled and the click would have
    // nothing to act on.
    Settings.Logging = 1;
    OpenPage([&](SheetDriver &sheet) { sheet.Click(IDC_VIEW_LOG); });
    std::vector<BoxCall> calls = TakeBoxes();
    // Ends the test unless there is exactly one box, which the accesses to calls[0] below depend
    // on.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("No Kestrune log file available for viewing", calls[0].Text);
    EXPECT_EQ(std::string(MessageCaption), calls[0].Caption);
    EXPECT_EQ((UINT)(MB_TASKMODAL | MB_ICONINFORMATION), calls[0].Style);
    // The box has no owner window; MB_TASKMODAL is what keeps the thread's other top-level
    // windows, the sheet among them, from taking input meanwhile.
    EXPECT_EQ(nullptr, calls[0].Owner);
}

TEST_F(AdvancedPageOnWin98, ViewLogOpensTheLogInNotepad)
{
    Settings.Logging = 1;
    ASSERT_TRUE(WriteBytes(InstallDir() + "kestrune.log", "a line of log\r\n"));
    std::string windows = TestProgramDir() + "notepad_standin\\";
    ASSERT_TRUE(PathExists(windows + "notepad.exe"));
    lstrcpyA(AppPaths.WindowsDir, windows.c_str());
    // Set before the click because a child process gets its copy of the environment when it is
    // created.
    SetEnvironmentVariableA("KST_NOTEPAD_RECORD", scratch()->Path().c_str());
    // Manual-reset and created before the click, so a signal that arrives before the wait begins
    // is not lost.
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, "KestruneNotepadStandIn");
    OpenPage([&](SheetDriver &sheet) { sheet.Click(IDC_VIEW_LOG); });
    // The child runs on its own time, so its record is read only after this wait. The limit of 10
    // seconds keeps a launch that failed from hanging the test.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(opened, 10000)) << "Notepad was not started";
    CloseHandle(opened);
    // A null value removes the variable, so processes started later from this one do not inherit
    // it.
    SetEnvironmentVariableA("KST_NOTEPAD_RECORD", nullptr);
    std::string line = ReadBytes(scratch()->Path() + "opened.txt");
    EXPECT_NE(std::string::npos, line.find("notepad.exe " + InstallDir() + "kestrune.log")) << line;
}

TEST_F(AdvancedPageOnWin98, ViewLogWithAnInstallDirTooLongForTheLogPath)
{
    Settings.Logging = 1;
    // 250 characters: the directory fits its 260 bytes, the log path not.
    std::string longDir = "C:\\" + std::string(246, 'd') + "\\";
    lstrcpyA(AppPaths.InstallDir, longDir.c_str());
    OpenPage([&](SheetDriver &sheet) { sheet.Click(IDC_VIEW_LOG); });
    std::vector<BoxCall> calls = TakeBoxes();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("No Kestrune log file available for viewing", calls[0].Text);

    // One too long even for its own buffer: what the install directory
    // holds then names it for the user, here a folder with a log of its
    // own, which is not the driver's.
    ASSERT_TRUE(WriteBytes(InstallDir() + "kestrune.log", "another folder's log\r\n"));
    lstrcpyA(AppPaths.InstallDir, InstallDir().c_str());
    AppPaths.InstallDirTooLong = 1;
    lstrcpyA(AppPaths.WindowsDir, (TestProgramDir() + "notepad_standin\\").c_str());
    OpenPage([&](SheetDriver &sheet) { sheet.Click(IDC_VIEW_LOG); });
    calls = TakeBoxes();
    ASSERT_EQ(1u, calls.size()) << "Notepad started for another folder's log";
    EXPECT_EQ("No Kestrune log file available for viewing", calls[0].Text);
}

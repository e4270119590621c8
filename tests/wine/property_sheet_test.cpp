// The configuration window as a whole: how it opens, the page protocol,
// and what OK, Apply and Cancel leave behind.
#include <algorithm>

#include "common/messages.h"
#include "common/os_kind.h"
#include "resources/resource.h"
#include "support/sheet_test.h"
#include "support/turn_watch.h"
#include "ui/page_table.h"
#include "ui/sheet_state.h"

// The sheet as start-up opens it for the DirectX 9 variant.
class Dx9Sheet : public SheetTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the device lists for the variant are filled before
        // a test opens the sheet.
        SheetTest::SetUp();
        ListDirect3DDevices(DRIVER_DX9);
    }
};
KST_VERSION_FIXTURE(SheetOnWin98, Dx9Sheet, "win98");

static std::vector<std::string> TabTexts(HWND sheet)
{
    std::vector<std::string> texts;
    // The tab control belongs to the sheet and is asked for by message. It lives in this process,
    // so the item can carry a plain pointer to the local buffer.
    HWND tabs = (HWND)SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0);
    int count = (int)SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, (WPARAM)i, (LPARAM)&item);
        texts.push_back(text);
    }
    return texts;
}

TEST_F(SheetOnWin98, OpensCentredOnAboutWithTheVersionLine)
{
    std::string version, caption;
    std::vector<std::string> tabs;
    // No page has index -1, so a callback that never ran cannot pass for one that saw the right
    // page.
    int openedOn = -1;
    RECT opened = {}, afterTabs = {};
    int result = RunSheet([&](SheetDriver &sheet) {
        // Read before the first ShowPage, so this is the page the sheet chose by itself. All that
        // concerns the open window is gathered in here, as Cancel closes it before the checks
        // below.
        openedOn = SheetState.CurrentPageIndex;
        version = sheet.Text(IDC_VERSION);
        char text[128] = "";
        GetWindowTextA(sheet.Sheet(), text, sizeof text);
        caption = text;
        tabs = TabTexts(sheet.Sheet());
        GetWindowRect(sheet.Sheet(), &opened);
        // The user moves the window; the pages shown for the first time
        // after that leave it where it is.
        SetWindowPos(sheet.Sheet(), nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        sheet.ShowPage(SettingsPageIndex);
        sheet.ShowPage(AdvancedPageIndex);
        GetWindowRect(sheet.Sheet(), &afterTabs);
        sheet.Press(PSBTN_CANCEL);
    });
    EXPECT_EQ(1, result);
    EXPECT_EQ(AboutPageIndex, openedOn);
    EXPECT_EQ("Version 4.0 (Sep 18 2003)", version);
    EXPECT_EQ("Vantrel Kestrune Configuration", caption);
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"Main", "Advanced", "About"}), tabs);

    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    // The margins on both sides are equal: a sheet 400 wide on a desktop of 1024 starts at (1024 -
    // 400) / 2 = 312.
    EXPECT_EQ((desktop.right - (opened.right - opened.left)) / 2, opened.left) << "centred across";
    EXPECT_EQ((desktop.bottom - (opened.bottom - opened.top)) / 2, opened.top) << "centred down";
    EXPECT_EQ(10, afterTabs.left) << "the other pages do not centre the sheet again";
    EXPECT_EQ(20, afterTabs.top);
}

TEST_F(SheetOnWin98, CurrentPageFollowsTheTabs)
{
    std::vector<int> seen;
    RunSheet([&](SheetDriver &sheet) {
        // The last step goes back to a page that already exists, so the index has to follow each
        // showing of a page and not just its creation.
        for (int page : {SettingsPageIndex, AdvancedPageIndex, AboutPageIndex, SettingsPageIndex}) {
            sheet.ShowPage(page);
            seen.push_back(SheetState.CurrentPageIndex);
        }
    });
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), seen);
}

TEST_F(SheetOnWin98, OkOnTheAboutPageAloneSavesTheLoadedValues)
{
    Settings.Logging = 2;
    Settings.DebugLevel = 1;
    Settings.TnL = 3;
    Settings.FastFPU = 1;
    Settings.Adapter = 0;
    // The sheet opens on About and no other page is shown, so the values set above must reach the
    // registry without passing through any control.
    RunSheet([&](SheetDriver &sheet) { sheet.Press(PSBTN_OK); });

    EXPECT_EQ(DRIVER_DX9, StoredDword("CurrentDriver"));
    EXPECT_EQ(RENDER_HARDWARE, StoredDword("Rendering"));
    EXPECT_EQ(2u, StoredDword("Logging"));
    EXPECT_EQ(1u, StoredDword("DebugLevel"));
    EXPECT_EQ(3u, StoredDword("TnL"));
    EXPECT_EQ(1u, StoredDword("FastFPU"));
    EXPECT_EQ(0u, StoredDword("FirstTime"));
    EXPECT_FALSE(ActiveDllExists()) << "no page was read, so no driver was put in place";
}

// Apply and OK save and put the variant in place in the run's turn, as
// every run that changes the machine does, and give it back afterwards.
TEST_F(SheetOnWin98, ApplyAndOkWriteOnlyInTheTurn)
{
    DetectOsKind();
    TurnWatch watch;
    size_t byApply = 0;
    // Starts as true so that the check below fails unless the callback really found the turn free.
    bool heldBetween = true;
    RunSheet([&](SheetDriver &sheet) {
        sheet.ShowPage(SettingsPageIndex);
        sheet.ShowPage(AdvancedPageIndex);
        sheet.Click(IDC_SYNC_REFRESH);
        sheet.Press(PSBTN_APPLYNOW);
        // Splits the recorded steps: those before this index belong to Apply, the later ones to
        // OK.
        byApply = watch.Steps().size();
        heldBetween = TurnHeldForOthers();
        // A second click gives OK a change to save. Straight after Apply it would do nothing, as
        // the next test shows. Deleting the driver file leaves it something to put back as well.
        sheet.Click(IDC_SYNC_REFRESH);
        DeleteFileA((SystemDir() + "opengl32.dll").c_str());
        sheet.Press(PSBTN_OK);
    });
    std::vector<std::string> steps = watch.Steps();
    // std::find returns the end of its range when nothing matches, so each half is compared with
    // its own end and "not equal" means found.
    EXPECT_NE(steps.begin() + byApply, std::find(steps.begin(), steps.begin() + byApply, "registry WaitForRetrace"));
    EXPECT_NE(steps.end(), std::find(steps.begin() + byApply, steps.end(), "registry WaitForRetrace"));
    EXPECT_NE(steps.begin() + byApply, std::find(steps.begin(), steps.begin() + byApply, "write"))
        << "Apply put the variant in place";
    EXPECT_NE(steps.end(), std::find(steps.begin() + byApply, steps.end(), "write")) << "so did OK";
    EXPECT_EQ(std::vector<std::string>(), watch.StepsOutsideTheTurn()) << "of " << steps.size() << " steps";
    EXPECT_FALSE(heldBetween) << "given back after Apply";
    EXPECT_FALSE(TurnHeldForOthers()) << "given back after OK";
}

TEST_F(SheetOnWin98, OkRightAfterApplyDoesNothingAgain)
{
    bool storedByApply = false, activeAfterApply = false;
    RunSheet([&](SheetDriver &sheet) {
        sheet.ShowPage(SettingsPageIndex);
        sheet.ShowPage(AdvancedPageIndex);
        sheet.Click(IDC_SYNC_REFRESH);
        sheet.Press(PSBTN_APPLYNOW);
        // Both results are taken before the key and the file are deleted, or Apply's work could no
        // longer be told from OK's.
        storedByApply = StoredDword("WaitForRetrace") == 1;
        activeAfterApply = ActiveDll() == VariantBytes(DRIVER_DX9);
        // Take away what the apply left; an OK that repeated it would put it back.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, SettingsKeyPath);
        DeleteFileA((SystemDir() + "opengl32.dll").c_str());
        sheet.Press(PSBTN_OK);
    });
    EXPECT_TRUE(storedByApply);
    EXPECT_TRUE(activeAfterApply);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, SettingsKeyPath)) << "OK saved again";
    EXPECT_FALSE(ActiveDllExists()) << "OK activated again";
}

// Each Apply leaves the sheet open for more changes; a change after it is
// a change again, which the next Apply or OK saves.
TEST_F(SheetOnWin98, AChangeAfterApplyIsSavedByTheNextApplyAndByOk)
{
    Settings.WaitForRetrace = 0;
    Settings.MultiThreaded = 0;
    // The flags start as the opposite of what is expected, so a step that is skipped shows up as a
    // failure. The second round begins after the first Apply, the third after the second.
    struct Seen {
        bool ApplyAfterApply = true, ApplyAfterChange = false;
        DWORD MultiThreaded = 0;
    } second, third;
    RunSheet([&](SheetDriver &sheet) {
        sheet.ShowPage(AdvancedPageIndex);
        sheet.Click(IDC_SYNC_REFRESH);
        sheet.Press(PSBTN_APPLYNOW);
        second.ApplyAfterApply = sheet.ApplyEnabled();
        sheet.Click(IDC_MULTITHREADED);
        second.ApplyAfterChange = sheet.ApplyEnabled();
        sheet.Press(PSBTN_APPLYNOW);
        second.MultiThreaded = StoredDword("MultiThreaded");
        third.ApplyAfterApply = sheet.ApplyEnabled();
        sheet.ShowPage(SettingsPageIndex);
        sheet.Click(IDC_SOFTWARE);
        third.ApplyAfterChange = sheet.ApplyEnabled();
        sheet.Press(PSBTN_OK);
    });
    EXPECT_FALSE(second.ApplyAfterApply) << "Apply leaves nothing to apply";
    EXPECT_TRUE(second.ApplyAfterChange) << "a change after Apply enables it again";
    EXPECT_EQ(1u, second.MultiThreaded) << "the second Apply saved the change made after the first";
    EXPECT_FALSE(third.ApplyAfterApply);
    EXPECT_TRUE(third.ApplyAfterChange);
    EXPECT_EQ(RENDER_SOFTWARE, StoredDword("Rendering")) << "OK saved the change made after the second Apply";
    // The GUID is stored as raw bytes. The length is given because a zero byte among the 16 would
    // otherwise end the string early. Choosing software selects the reference device.
    EXPECT_EQ(std::string((const char *)&ReferenceGuid, sizeof(GUID)), Stored("D3DGuid").Data);
    EXPECT_EQ(1u, StoredDword("WaitForRetrace"));
    EXPECT_EQ(1u, StoredDword("MultiThreaded"));
}

TEST_F(SheetOnWin98, CancelKeepsEverythingAsItWas)
{
    bool applyEnabled = false;
    RunSheet([&](SheetDriver &sheet) {
        sheet.ShowPage(SettingsPageIndex);
        sheet.Click(IDC_SOFTWARE);
        sheet.ShowPage(AdvancedPageIndex);
        sheet.Click(IDC_MULTITHREADED);
        // Shows that the clicks did count as changes, so an empty registry afterwards is due to
        // Cancel and not to a lack of anything to save.
        applyEnabled = sheet.ApplyEnabled();
        sheet.Press(PSBTN_CANCEL);
    });
    EXPECT_TRUE(applyEnabled);
    EXPECT_FALSE(AnythingStored());
    EXPECT_FALSE(ActiveDllExists());
}

TEST_F(SheetOnWin98, OkWithTheAdvancedPageAloneLeavesTheDriverAlone)
{
    Settings.FastFPU = 0;
    Settings.CurrentDriver = DRIVER_DX9;
    RunSheet([&](SheetDriver &sheet) {
        sheet.ShowPage(AdvancedPageIndex);
        // The check box is the inverse of the setting: with FastFPU at 0 CAD precision is on, and
        // the click that clears it makes FastFPU 1.
        sheet.Click(IDC_CAD_PRECISION);
        sheet.Press(PSBTN_OK);
    });
    EXPECT_EQ(1u, StoredDword("FastFPU")) << "CAD precision cleared";
    EXPECT_EQ(DRIVER_DX9, StoredDword("CurrentDriver"));
    EXPECT_FALSE(ActiveDllExists());
}

// Registry rights are only enforced on the NT family.
KST_VERSION_FIXTURE(SheetSaveFailure, Dx9Sheet, "winxp");

TEST_F(SheetSaveFailure, EveryPageTriesAgainAfterAFailedSave)
{
    // Both roots are closed to writing, so the save cannot succeed in either the machine's or the
    // user's key.
    registry()->DenyWrites(HKEY_LOCAL_MACHINE, SettingsKeyPath);
    registry()->DenyWrites(HKEY_CURRENT_USER, SettingsKeyPath);
    RunSheet([&](SheetDriver &sheet) {
        sheet.ShowPage(AdvancedPageIndex);
        sheet.Press(PSBTN_OK);
    });
    std::vector<BoxCall> calls = TakeBoxes();
    // Two pages exist, About from the opening and Advanced from ShowPage. The first failure leaves
    // SettingsSaved at 0, so the second page does not take the save as done and tries again.
    ASSERT_EQ(2u, calls.size()) << "one failed save for each created page";
    for (const BoxCall &call : calls) {
        EXPECT_EQ("Unable to save settings", call.Text);
        EXPECT_EQ(std::string(MessageCaption), call.Caption);
        EXPECT_EQ((UINT)(MB_TASKMODAL | MB_ICONERROR), call.Style);
    }
    EXPECT_EQ(0, SheetState.SettingsSaved);
}

// The Settings page ("Main"): the driver variant, the rendering device and
// the display device, with notes on what the choice means. The page works
// on the device catalogue and on CurrentDriver and Rendering while the user
// edits; an apply reads its three lists.
#include "ui/settings_page.h"

#include <string.h>

#include "common/device_catalogue.h"
#include "common/win_state.h"
#include "devices/display_devices.h"
#include "devices/mappings.h"
#include "devices/render_devices.h"
#include "devices/selection.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "ui/configuration_notes.h"
#include "ui/render_list.h"
#include "ui/sheet_state.h"

SettingsPageStateRecord SettingsPageState = InitialSettingsPageState;

static const char *const DriverNames[DriverListLength] = {
    "Vantrel Kestrune OpenGL Driver for DX7",
    "Vantrel Kestrune OpenGL Driver for DX8",
    "Vantrel Kestrune OpenGL Driver for DX9",
    "Disable Vantrel Kestrune (Use Default OpenGL Driver)",
};

static const char DefaultDisplayName[] = "(Default Display Device)";
static const char DefaultRenderName[] = "(Default OpenGL Rendering Device)";
static const char ApiOnlyName[] = "OpenGL API Rendering Only (No Direct3D)";

enum { NotesSize = 1024 };

static HWND Control(int id)
{
    return GetDlgItem(SheetState.SettingsPageWindow, id);
}

static void ClearList(int id)
{
    SendMessageA(Control(id), CB_RESETCONTENT, 0, 0);
}

static void AddToList(int id, const char *text)
{
    SendMessageA(Control(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

static void SelectInList(int id, int position)
{
    SendMessageA(Control(id), CB_SETCURSEL, (WPARAM)position, 0);
}

static int ListPosition(int id)
{
    return (int)SendMessageA(Control(id), CB_GETCURSEL, 0, 0);
}

static int IsChecked(int id)
{
    return IsDlgButtonChecked(SheetState.SettingsPageWindow, id) == BST_CHECKED;
}

static void CheckRenderOption(int id)
{
    CheckRadioButton(SheetState.SettingsPageWindow, IDC_SOFTWARE, IDC_HARDWARE, id);
}

static void EnableSoftwareList(int enable)
{
    EnableWindow(Control(IDC_SOFTWARE_LIST), enable);
}

static void FillDriverList()
{
    ClearList(IDC_DRIVER_LIST);
    for (const char *name : DriverNames)
        AddToList(IDC_DRIVER_LIST, name);
    SelectInList(IDC_DRIVER_LIST, ListIndexForDriverType(Settings.CurrentDriver));
}

static void FillDisplayList()
{
    ClearList(IDC_DISPLAY_LIST);
    if (DeviceCatalogue.DisplayCount > 0) {
        for (int i = 0; i < DeviceCatalogue.DisplayCount; ++i)
            AddToList(IDC_DISPLAY_LIST, DeviceCatalogue.DisplayDevices[i].Name);
    } else {
        AddToList(IDC_DISPLAY_LIST, DefaultDisplayName);
    }

    // A saved device that is no longer listed falls back to the first for
    // DirectX 8 and 9, as at start-up; for DirectX 7 the selection stays.
    DeviceCatalogue.SelectedDisplay = DisplaySelectionFor(Settings.CurrentDriver, DeviceCatalogue.SelectedDisplay);
    SelectInList(IDC_DISPLAY_LIST, DeviceCatalogue.SelectedDisplay);
}

static const char *RenderEntryName(int entry)
{
    switch (entry) {
    case RENDER_ENTRY_DEFAULT:
        return DefaultRenderName;
    case RENDER_ENTRY_API_ONLY:
        return ApiOnlyName;
    default:
        return DeviceCatalogue.RenderDevices[entry].Name;
    }
}

static void FillRenderList()
{
    RenderListPlan plan;
    PlanRenderList(DeviceCatalogue, Settings, SheetState.DriverEnabled, &plan);
    ClearList(IDC_SOFTWARE_LIST);
    for (int i = 0; i < plan.EntryCount; ++i)
        AddToList(IDC_SOFTWARE_LIST, RenderEntryName(plan.Entries[i]));
    CheckRenderOption(plan.HardwareChecked ? IDC_HARDWARE : IDC_SOFTWARE);
    EnableSoftwareList(plan.SoftwareListEnabled);
    SelectInList(IDC_SOFTWARE_LIST, plan.Selection);
    DeviceCatalogue.SelectedRender = plan.SelectedRender;
    DeviceCatalogue.ListedHardwareIndex = plan.ListedHardwareIndex;
    DeviceCatalogue.LastSoftwareEntry = plan.LastSoftwareEntry;
    SettingsPageState.NoHardwareDevice = plan.NoHardwareDevice;
    SettingsPageState.NoSoftwareDevice = plan.NoSoftwareDevice;
}

static void UpdateConfigurationNotes()
{
    const DisplayDevice &display = SelectedDisplayRecord();
    const RenderDevice &render = SelectedRenderRecord();
    NotesInput input;
    input.Driver = Settings.CurrentDriver;
    input.NoHardwareDevice = SettingsPageState.NoHardwareDevice;
    input.SoftwareChecked = IsChecked(IDC_SOFTWARE);
    input.DisplayIsPrimary = display.IsPrimary != 0;
    input.LacksFeatures = display.LacksFeatures || render.LacksFeatures;

    char notes[NotesSize] = "";
    LoadStringA(ResourceModule, ConfigurationNoteId(input), notes, sizeof notes);
    SetDlgItemTextA(SheetState.SettingsPageWindow, IDC_NOTES, notes);
}

void UpdateSettingsEnables()
{
    EnableWindow(Control(IDC_DISPLAY_LIST), SheetState.DriverEnabled);
    EnableSoftwareList(SheetState.DriverEnabled && IsChecked(IDC_SOFTWARE));
    EnableWindow(Control(IDC_HARDWARE), SheetState.DriverEnabled && !SettingsPageState.NoHardwareDevice);
    EnableWindow(Control(IDC_SOFTWARE), SheetState.DriverEnabled && !SettingsPageState.NoSoftwareDevice);
    EnableWindow(Control(IDC_DEFAULTS), SheetState.DriverEnabled);
}

// The page's three choices, each read from its controls here alone: the
// page reads one as the user changes it, and an apply reads them all
// (ReadSettingsPage).
static void ReadDriverChoice()
{
    Settings.CurrentDriver = DriverTypeForListIndex(ListPosition(IDC_DRIVER_LIST));
}

// A display list without a selection must not index the catalogue.
static void ReadDisplayChoice()
{
    DeviceCatalogue.SelectedDisplay = DisplayIndexInRange(ListPosition(IDC_DISPLAY_LIST), DeviceCatalogue.DisplayCount);
}

static void ReadRenderingChoice()
{
    DeviceCatalogue.SelectedRender = RenderIndexForChoice(ListPosition(IDC_SOFTWARE_LIST), IsChecked(IDC_HARDWARE));
    Settings.Rendering = RenderingModeFor(DeviceCatalogue.SelectedRender);
}

void ReadSettingsPage()
{
    ReadDisplayChoice();
    Settings.Adapter = (uint32_t)DeviceCatalogue.SelectedDisplay;
    Settings.DDGuid = SelectedDisplayRecord().Guid;
    ReadDriverChoice();
    ReadRenderingChoice();
    // The API-only entry names the record past the listed devices; with a
    // full list that lies past the array, and its GUID is all zero either way.
    Settings.D3DGuid = SelectedRenderRecord().Guid;
}

// The values the page owns are those of the list marked MAIN.
void TakeSettingsPageValues(const SettingsRecord &saved)
{
    for (const SettingsValue &value : SettingsValues) {
        if (value.MainPage)
            memcpy(reinterpret_cast<char *>(&Settings) + value.FieldOffset,
                   reinterpret_cast<const char *>(&saved) + value.FieldOffset, FixedSize(value));
    }
}

int SameSettingsPageValues(const SettingsRecord &a, const SettingsRecord &b)
{
    for (const SettingsValue &value : SettingsValues) {
        if (value.MainPage && memcmp(reinterpret_cast<const char *>(&a) + value.FieldOffset,
                                     reinterpret_cast<const char *>(&b) + value.FieldOffset, FixedSize(value)) != 0)
            return 0;
    }
    return 1;
}

// After the driver type or the defaults changed: both lists drawn anew,
// the rendering choice they show read back, and what follows from it.
static void RedrawDeviceLists(HWND page)
{
    FillDisplayList();
    FillRenderList();
    ReadRenderingChoice();
    UpdateConfigurationNotes();
    UpdateSettingsEnables();
    MarkChanged(page);
}

static void ChangeDriver(HWND page)
{
    uint32_t previous = Settings.CurrentDriver;
    // A change that a failed one posted puts the previous variant back.
    int returning = SettingsPageState.DriverReturnPending;
    SettingsPageState.DriverReturnPending = 0;
    ReadDriverChoice();

    uint32_t chosen = Settings.CurrentDriver;
    if (chosen != DRIVER_DISABLED) {
        int listed = EnumerateDisplayDevices(chosen) && EnumerateRenderDevices(chosen);
        if (!listed && !returning) {
            HWND driverList = Control(IDC_DRIVER_LIST);
            PostMessageA(driverList, CB_SETCURSEL, (WPARAM)ListIndexForDriverType(previous), 0);
            PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DRIVER_LIST, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(driverList));
            SettingsPageState.DriverReturnPending = 1;
            return;
        }
        if (!listed) {
            // The previous variant cannot be listed either, and posting
            // again would send the two back and forth for ever. The page
            // ends on the product disabled, its lists emptied: what it
            // shows is then what OK puts in place and saves, rather than a
            // variant whose devices are unknown.
            Settings.CurrentDriver = DRIVER_DISABLED;
            SelectInList(IDC_DRIVER_LIST, ListIndexForDriverType(DRIVER_DISABLED));
            EnumerateDisplayDevices(DRIVER_DISABLED);
            EnumerateRenderDevices(DRIVER_DISABLED);
        }
    }

    SheetState.DriverEnabled = IsDriverVariant(Settings.CurrentDriver);
    RedrawDeviceLists(page);
}

static void RestoreSettingsDefaults(HWND page)
{
    ResetDeviceSelection(DRIVER_DX8);
    SelectInList(IDC_DRIVER_LIST, ListIndexForDriverType(Settings.CurrentDriver));
    RedrawDeviceLists(page);
}

static INT_PTR HandleSettingsCommand(HWND page, int id, int code)
{
    switch (id) {
    case IDC_DISPLAY_LIST:
        if (code == CBN_SELCHANGE) {
            ReadDisplayChoice();
            FillRenderList();
            UpdateConfigurationNotes();
            MarkChanged(page);
        }
        return 0;
    case IDC_SOFTWARE:
        EnableSoftwareList(SheetState.DriverEnabled);
        ReadRenderingChoice();
        UpdateConfigurationNotes();
        MarkChanged(page);
        return 0;
    case IDC_HARDWARE:
        EnableSoftwareList(FALSE);
        DeviceCatalogue.SelectedRender = DeviceCatalogue.ListedHardwareIndex;
        Settings.Rendering = RENDER_HARDWARE;
        UpdateConfigurationNotes();
        MarkChanged(page);
        return 0;
    case IDC_SOFTWARE_LIST:
        if (code == CBN_SELCHANGE) {
            ReadRenderingChoice();
            UpdateConfigurationNotes();
            MarkChanged(page);
        }
        return 0;
    case IDC_DRIVER_LIST:
        if (code == CBN_SELCHANGE)
            ChangeDriver(page);
        return 0;
    case IDC_DEFAULTS:
        RestoreSettingsDefaults(page);
        return TRUE;
    default:
        return 0;
    }
}

static void InitSettingsPage(HWND page)
{
    SheetState.SettingsPageWindow = page;
    CenterSheetOnce(GetParent(page));
    FillDriverList();
    FillDisplayList();
    FillRenderList();
    UpdateConfigurationNotes();
    UpdateSettingsEnables();
}

INT_PTR CALLBACK SettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitSettingsPage(page);
        return TRUE;
    case WM_COMMAND:
        return HandleSettingsCommand(page, LOWORD(wParam), HIWORD(wParam));
    default:
        // WM_HELP included: there is no help to show.
        return 0;
    }
}

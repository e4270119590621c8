// The Settings page ("Main"): the driver variant, the rendering device and
// the display device, with notes on what the choice means. The page works
// on the device catalogue and on CurrentDriver and Rendering while the user
// edits; an apply reads its three lists.
#include "devices/catalogue.h"
#include "devices/display_devices.h"
#include "devices/render_devices.h"
#include "devices/selection.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "startup/win_state.h"
#include "ui/page_rules.h"
#include "ui/pages.h"
#include "ui/property_sheet.h"

int NoHardwareDevice = 1;
int NoSoftwareDevice = 1;
int DriverReturnPending;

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
    return GetDlgItem(SettingsPageWindow, id);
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
    return IsDlgButtonChecked(SettingsPageWindow, id) == BST_CHECKED;
}

static void CheckRenderOption(int id)
{
    CheckRadioButton(SettingsPageWindow, IDC_SOFTWARE, IDC_HARDWARE, id);
}

static void EnableSoftwareList(int enable)
{
    EnableWindow(Control(IDC_SOFTWARE_LIST), enable);
}

void FillDriverList()
{
    ClearList(IDC_DRIVER_LIST);
    for (const char *name : DriverNames)
        AddToList(IDC_DRIVER_LIST, name);
    SelectInList(IDC_DRIVER_LIST, ListIndexForDriverType(Settings.CurrentDriver));
}

void FillDisplayList()
{
    ClearList(IDC_DISPLAY_LIST);
    if (DeviceCatalogue.DisplayCount > 0) {
        for (int i = 0; i < DeviceCatalogue.DisplayCount; ++i)
            AddToList(IDC_DISPLAY_LIST, DeviceCatalogue.DisplayDevices[i].Name);
    } else {
        AddToList(IDC_DISPLAY_LIST, DefaultDisplayName);
    }

    switch (Settings.CurrentDriver) {
    case DRIVER_DX8:
    case DRIVER_DX9:
        // A saved adapter that is no longer listed (one was removed) falls
        // back to the first, as the saved selection does at start-up.
        DeviceCatalogue.SelectedDisplay = DisplayIndexInRange((int)Settings.Adapter, DeviceCatalogue.DisplayCount);
        break;
    case DRIVER_DISABLED:
        DeviceCatalogue.SelectedDisplay = 0;
        break;
    default:
        for (int i = 0; i < DeviceCatalogue.DisplayCount; ++i) {
            if (GuidEqual(DeviceCatalogue.DisplayDevices[i].Guid, Settings.DDGuid)) {
                DeviceCatalogue.SelectedDisplay = i;
                break;
            }
        }
        break;
    }
    SelectInList(IDC_DISPLAY_LIST, DeviceCatalogue.SelectedDisplay);
}

void FillRenderList()
{
    DeviceCatalogue.ListedHardwareIndex = -1;
    DeviceCatalogue.LastSoftwareEntry = -1;
    NoHardwareDevice = 1;
    NoSoftwareDevice = 1;
    ClearList(IDC_SOFTWARE_LIST);
    int pending = 0;
    int found = 0;

    if (DeviceCatalogue.RenderCount <= 0) {
        AddToList(IDC_SOFTWARE_LIST, DefaultRenderName);
        DeviceCatalogue.SelectedRender = 0;
    } else {
        // The hardware option stands for the last device with IsHardware;
        // the software list holds every other device.
        for (int i = 0; i < DeviceCatalogue.RenderCount; ++i) {
            const RenderDevice &device = DeviceCatalogue.RenderDevices[i];
            int chosen = GuidEqual(device.Guid, Settings.D3DGuid);
            if (device.IsHardware) {
                DeviceCatalogue.ListedHardwareIndex = i;
                NoHardwareDevice = 0;
                if (chosen) {
                    CheckRenderOption(IDC_HARDWARE);
                    DeviceCatalogue.SelectedRender = i;
                    EnableSoftwareList(FALSE);
                    pending = 0;
                    found = 1;
                }
            } else {
                AddToList(IDC_SOFTWARE_LIST, device.Name);
                ++DeviceCatalogue.LastSoftwareEntry;
                NoSoftwareDevice = 0;
                if (chosen) {
                    CheckRenderOption(IDC_SOFTWARE);
                    DeviceCatalogue.SelectedRender = i;
                    EnableSoftwareList(DriverEnabled);
                    pending = DeviceCatalogue.LastSoftwareEntry;
                    found = 1;
                }
            }
        }
    }

    if (Settings.CurrentDriver != DRIVER_DISABLED) {
        AddToList(IDC_SOFTWARE_LIST, ApiOnlyName);
        if (Settings.Rendering == RENDER_API_ONLY) {
            CheckRenderOption(IDC_SOFTWARE);
            EnableSoftwareList(DriverEnabled);
            SelectInList(IDC_SOFTWARE_LIST, DeviceCatalogue.LastSoftwareEntry + 1);
            return;
        }
    }
    if (found) {
        SelectInList(IDC_SOFTWARE_LIST, pending);
    } else if (DeviceCatalogue.ListedHardwareIndex >= 0) {
        CheckRenderOption(IDC_HARDWARE);
        EnableSoftwareList(FALSE);
        SelectInList(IDC_SOFTWARE_LIST, 0);
        DeviceCatalogue.SelectedRender = DeviceCatalogue.ListedHardwareIndex;
    } else {
        CheckRenderOption(IDC_SOFTWARE);
        EnableSoftwareList(DriverEnabled);
        SelectInList(IDC_SOFTWARE_LIST, 0);
        DeviceCatalogue.SelectedRender = 0;
    }
}

void UpdateConfigurationNotes()
{
    const DisplayDevice &display = SelectedDisplayRecord();
    const RenderDevice &render = SelectedRenderRecord();
    NotesInput input;
    input.Driver = Settings.CurrentDriver;
    input.NoHardwareDevice = NoHardwareDevice;
    input.SoftwareChecked = IsChecked(IDC_SOFTWARE);
    input.DisplayIsPrimary = display.IsPrimary != 0;
    input.LacksFeatures = display.LacksFeatures || render.LacksFeatures;

    char notes[NotesSize] = "";
    LoadStringA(ResourceModule, ConfigurationNoteId(input), notes, sizeof notes);
    SetDlgItemTextA(SettingsPageWindow, IDC_NOTES, notes);
}

void UpdateSettingsEnables()
{
    EnableWindow(Control(IDC_DISPLAY_LIST), DriverEnabled);
    EnableSoftwareList(DriverEnabled && IsChecked(IDC_SOFTWARE));
    EnableWindow(Control(IDC_HARDWARE), DriverEnabled && !NoHardwareDevice);
    EnableWindow(Control(IDC_SOFTWARE), DriverEnabled && !NoSoftwareDevice);
    EnableWindow(Control(IDC_DEFAULTS), DriverEnabled);
}

static void ReadRenderingChoice()
{
    DeviceCatalogue.SelectedRender = RenderIndexForChoice(ListPosition(IDC_SOFTWARE_LIST), IsChecked(IDC_HARDWARE));
    Settings.Rendering = RenderingModeFor(DeviceCatalogue.SelectedRender);
}

static void ChangeDriver(HWND page)
{
    uint32_t previous = Settings.CurrentDriver;
    // A change that a failed one posted puts the previous variant back. If
    // that variant fails as well, the page stays on it with what its lists
    // hold: posting again would send the two back and forth for ever.
    int returning = DriverReturnPending;
    DriverReturnPending = 0;
    Settings.CurrentDriver = DriverTypeForListIndex(ListPosition(IDC_DRIVER_LIST));

    if (Settings.CurrentDriver != DRIVER_DISABLED) {
        int listed = EnumerateDisplayDevices() && EnumerateRenderDevices();
        if (!listed && !returning) {
            HWND driverList = Control(IDC_DRIVER_LIST);
            PostMessageA(driverList, CB_SETCURSEL, (WPARAM)ListIndexForDriverType(previous), 0);
            PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DRIVER_LIST, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(driverList));
            DriverReturnPending = 1;
            return;
        }
    }

    DriverEnabled = Settings.CurrentDriver != DRIVER_DISABLED;
    FillDisplayList();
    FillRenderList();
    ReadRenderingChoice();
    UpdateConfigurationNotes();
    UpdateSettingsEnables();
    MarkChanged(page);
}

static void RestoreSettingsDefaults(HWND page)
{
    ResetDeviceSelection(DRIVER_DX8);
    SelectInList(IDC_DRIVER_LIST, ListIndexForDriverType(Settings.CurrentDriver));
    FillDisplayList();
    FillRenderList();
    if (SelectedRenderRecord().IsHardware) {
        CheckRenderOption(IDC_HARDWARE);
        SelectInList(IDC_SOFTWARE_LIST, 0);
        EnableSoftwareList(FALSE);
    } else {
        CheckRenderOption(IDC_SOFTWARE);
        SelectInList(IDC_SOFTWARE_LIST, DeviceCatalogue.SelectedRender);
        EnableSoftwareList(TRUE);
    }
    ReadRenderingChoice();
    UpdateConfigurationNotes();
    UpdateSettingsEnables();
    MarkChanged(page);
}

static INT_PTR HandleSettingsCommand(HWND page, int id, int code)
{
    switch (id) {
    case IDC_DISPLAY_LIST:
        if (code == CBN_SELCHANGE) {
            DeviceCatalogue.SelectedDisplay = DisplayIndexInRange(ListPosition(IDC_DISPLAY_LIST), DeviceCatalogue.DisplayCount);
            FillRenderList();
            UpdateConfigurationNotes();
            MarkChanged(page);
        }
        return 0;
    case IDC_SOFTWARE:
        EnableSoftwareList(DriverEnabled);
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
    SettingsPageWindow = page;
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
    case WM_NOTIFY:
        HandleSheetNotification(SettingsPageIndex, reinterpret_cast<const NMHDR *>(lParam));
        return 0;
    default:
        // WM_HELP included: there is no help to show.
        return 0;
    }
}

// The Advanced page: the driver's rendering options, the transform and
// lighting pipeline, multisampling and the log options. The page shows the
// loaded settings and marks changes; an apply reads its controls.
#include "ui/advanced_page.h"

#include <windows.h>
#include <commctrl.h>

#include "activation/dll_switch.h"
#include "common/launch.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "common/text_utils.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "ui/advanced_options.h"
#include "ui/log_level.h"
#include "ui/sheet_state.h"

AdvancedPageStateRecord AdvancedPageState = InitialAdvancedPageState;

static const char LogFileName[] = "kestrune.log";

// Controls that follow whether a driver variant is selected, besides the
// check boxes.
static const int DriverControls[] = {IDC_TNL_LABEL, IDC_TNL_LIST, IDC_DEFAULTS};
// The multisampling controls, which the DirectX 7 variant cannot use.
static const int MultisampleControls[] = {IDC_MULTISAMPLE_LABEL, IDC_MULTISAMPLE_LIST};
// The trackbar and its labels.
static const int LogLevelControls[] = {IDC_LOG_LEVEL, IDC_LOG_LEVEL_NAME, IDC_LOG_MAX, IDC_LOG_NONE};
// What only makes sense while something is logged.
static const int LoggingControls[] = {IDC_CRASH_PROOF, IDC_VIEW_LOG};

static void EnableControls(HWND page, const int *ids, int count, int enable)
{
    for (int i = 0; i < count; ++i)
        EnableWindow(GetDlgItem(page, ids[i]), enable);
}

#define ENABLE_ALL(page, ids, enable) EnableControls(page, ids, sizeof(ids) / sizeof(ids[0]), enable)

static void FillList(int id, const char *const *names, int count, uint32_t selected)
{
    HWND list = GetDlgItem(SheetState.AdvancedPageWindow, id);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
    // A stored value past the list leaves it without a selection; an apply
    // then keeps the stored value.
    SendMessageA(list, CB_SETCURSEL, (WPARAM)selected, 0);
}

static void FillTnlList()
{
    FillList(IDC_TNL_LIST, TnlNames, TnlListLength, Settings.TnL);
}

static void FillMultisampleList()
{
    FillList(IDC_MULTISAMPLE_LIST, MultisampleNames, MultisampleListLength, Settings.Multisample);
}

static int LogLevelPosition()
{
    return (int)SendDlgItemMessageA(SheetState.AdvancedPageWindow, IDC_LOG_LEVEL, TBM_GETPOS, 0, 0);
}

static void UpdateLogControls(int enable, int position)
{
    if (position < 0 || position >= LogLevelPositions)
        position = 0;
    SetWindowTextA(AdvancedPageState.LevelLabelWindow, LogLevelNames[position]);
    ENABLE_ALL(SheetState.AdvancedPageWindow, LogLevelControls, enable);
    ENABLE_ALL(SheetState.AdvancedPageWindow, LoggingControls, enable && position != 0);
}

void UpdateAdvancedEnables()
{
    HWND page = SheetState.AdvancedPageWindow;
    for (const CheckBoxField &box : AdvancedCheckBoxes)
        EnableWindow(GetDlgItem(page, box.ControlId), SheetState.DriverEnabled);
    ENABLE_ALL(page, DriverControls, SheetState.DriverEnabled);
    ENABLE_ALL(page, MultisampleControls, SheetState.DriverEnabled && Settings.CurrentDriver != DRIVER_DX7);
    UpdateLogControls(SheetState.DriverEnabled, LogLevelPosition());
}

static void ShowCheckBoxes(const SettingsRecord &settings)
{
    for (const CheckBoxField &box : AdvancedCheckBoxes)
        CheckDlgButton(SheetState.AdvancedPageWindow, box.ControlId, CheckBoxShows(box, settings) ? BST_CHECKED : BST_UNCHECKED);
}

static void InitAdvancedPage(HWND page)
{
    SheetState.AdvancedPageWindow = page;
    AdvancedPageState.LevelLabelWindow = GetDlgItem(page, IDC_LOG_LEVEL_NAME);
    CenterSheetOnce(GetParent(page));

    ShowCheckBoxes(Settings);
    FillTnlList();
    FillMultisampleList();

    SendDlgItemMessageA(page, IDC_LOG_LEVEL, TBM_SETRANGE, TRUE, MAKELPARAM(0, LogLevelPositions - 1));
    int position = TrackbarPositionFor(Settings.Logging, Settings.DebugLevel);
    SendDlgItemMessageA(page, IDC_LOG_LEVEL, TBM_SETPOS, TRUE, position);
    CheckDlgButton(page, IDC_CRASH_PROOF, Settings.Logging == 2 ? BST_CHECKED : BST_UNCHECKED);
    UpdateLogControls(SheetState.DriverEnabled, position);
    AdvancedPageState.LastLogLevelPosition = position;

    UpdateAdvancedEnables();
}

static int IsChecked(int id)
{
    return IsDlgButtonChecked(SheetState.AdvancedPageWindow, id) == BST_CHECKED;
}

static int ListPosition(int id)
{
    return (int)SendDlgItemMessageA(SheetState.AdvancedPageWindow, id, CB_GETCURSEL, 0, 0);
}

void ReadAdvancedPage()
{
    LogSettingsForPosition(LogLevelPosition(), IsChecked(IDC_CRASH_PROOF), &Settings.Logging, &Settings.DebugLevel);
    for (const CheckBoxField &box : AdvancedCheckBoxes)
        StoreCheckBox(box, IsChecked(box.ControlId), Settings);
    Settings.TnL = ListValueOrKept(ListPosition(IDC_TNL_LIST), TnlListLength, Settings.TnL);
    Settings.Multisample = ListValueOrKept(ListPosition(IDC_MULTISAMPLE_LIST), MultisampleListLength, Settings.Multisample);
}

static void RestoreAdvancedDefaults(HWND page)
{
    ShowCheckBoxes(DefaultSettings);
    SendDlgItemMessageA(page, IDC_TNL_LIST, CB_SETCURSEL, DefaultSettings.TnL, 0);
    SendDlgItemMessageA(page, IDC_MULTISAMPLE_LIST, CB_SETCURSEL, DefaultSettings.Multisample, 0);
    SendDlgItemMessageA(page, IDC_LOG_LEVEL, TBM_SETPOS, TRUE, 0);
    CheckDlgButton(page, IDC_CRASH_PROOF, BST_UNCHECKED);
    UpdateLogControls(1, 0);
    MarkChanged(page);
}

static void ViewLog()
{
    char path[PathSize];
    if (!AppPaths.InstallDirTooLong && JoinPath(path, sizeof path, AppPaths.InstallDir, LogFileName) &&
        FileExists(AppPaths.InstallDir, LogFileName)) {
        LaunchProgram(AppPaths.WindowsDir, "notepad.exe", path, 0);
        return;
    }
    // Also the answer for an install directory too long to name the log
    // in a path: there is no log that could be opened. What the install
    // directory holds then only names it for the user; taken for a folder
    // it could name another folder's log.
    Platform.MessageBoxA(nullptr, "No Kestrune log file available for viewing", MessageCaption,
                   MB_TASKMODAL | MB_ICONINFORMATION);
}

// The trackbar reports through its notifications: NM_CUSTOMDRAW while it
// draws and NM_RELEASEDCAPTURE when the mouse lets go. Whatever the code,
// a new position is a change.
static INT_PTR TrackLogLevel(HWND page)
{
    int position = LogLevelPosition();
    if (position == AdvancedPageState.LastLogLevelPosition)
        return 0;
    AdvancedPageState.LastLogLevelPosition = position;
    UpdateLogControls(1, position);
    MarkChanged(page);
    return TRUE;
}

static INT_PTR HandleAdvancedCommand(HWND page, int id, int code)
{
    if (IsAdvancedCheckBox(id)) {
        MarkChanged(page);
        return TRUE;
    }
    switch (id) {
    case IDC_CRASH_PROOF:
        MarkChanged(page);
        return TRUE;
    case IDC_TNL_LIST:
    case IDC_MULTISAMPLE_LIST:
        if (code == CBN_SELCHANGE)
            MarkChanged(page);
        return 0;
    case IDC_DEFAULTS:
        RestoreAdvancedDefaults(page);
        return TRUE;
    case IDC_VIEW_LOG:
        ViewLog();
        return 0;
    default:
        return 0;
    }
}

INT_PTR CALLBACK AdvancedPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitAdvancedPage(page);
        return TRUE;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR *>(lParam)->idFrom == IDC_LOG_LEVEL)
            return TrackLogLevel(page);
        return 0;
    case WM_COMMAND:
        return HandleAdvancedCommand(page, LOWORD(wParam), HIWORD(wParam));
    default:
        // WM_HELP included: there is no help to show.
        return 0;
    }
}

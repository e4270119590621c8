// Applying the configuration window: the pages' controls go into Settings
// and the device selections, the chosen variant is put in place, and
// everything is saved.
#include "ui/apply.h"

#include <windows.h>
#include <commctrl.h>

#include "activation/dll_switch.h"
#include "activation/switch_turn.h"
#include "common/device_catalogue.h"
#include "common/messages.h"
#include "devices/mappings.h"
#include "resources/resource.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "ui/page_rules.h"
#include "ui/sheet_state.h"

static const char DllInUseMessage[] =
    "The OpenGL DLL is currently in use.\n\n"
    "Please exit any applications that may be using it\n"
    "or reboot your system and run this program again.";

static int ListPosition(HWND page, int id)
{
    return (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
}

static int IsChecked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

static void ReadSettingsPage(HWND page)
{
    // A display list without a selection must not index the catalogue.
    int display = DisplayIndexInRange(ListPosition(page, IDC_DISPLAY_LIST), DeviceCatalogue.DisplayCount);
    DeviceCatalogue.SelectedDisplay = display;
    Settings.Adapter = (uint32_t)display;
    Settings.DDGuid = SelectedDisplayRecord().Guid;

    Settings.CurrentDriver = DriverTypeForListIndex(ListPosition(page, IDC_DRIVER_LIST));

    DeviceCatalogue.SelectedRender = RenderIndexForChoice(ListPosition(page, IDC_SOFTWARE_LIST), IsChecked(page, IDC_HARDWARE));
    // The API-only entry names the record past the listed devices; with a
    // full list that lies past the array, and its GUID is all zero either way.
    Settings.D3DGuid = SelectedRenderRecord().Guid;
    Settings.Rendering = RenderingModeFor(DeviceCatalogue.SelectedRender);
}

// Puts the chosen variant in place, whether or not it changed (a file that
// already matches is not copied). A DLL that cannot be replaced ends the
// program before anything of this apply is saved.
static void ActivateChosenDriver()
{
    if (ActivateDriver(Settings.CurrentDriver))
        return;
    // The box waits for the user; other runs need not wait for it too.
    EndSwitchTurn();
    FatalError(DllInUseMessage);
}

static void ReadAdvancedPage(HWND page)
{
    int position = (int)SendDlgItemMessageA(page, IDC_LOG_LEVEL, TBM_GETPOS, 0, 0);
    LogSettingsForPosition(position, IsChecked(page, IDC_CRASH_PROOF), &Settings.Logging, &Settings.DebugLevel);
    for (const CheckBoxField &box : AdvancedCheckBoxes)
        StoreCheckBox(box, IsChecked(page, box.ControlId), Settings);
    Settings.TnL = ListValueOrKept(ListPosition(page, IDC_TNL_LIST), TnlListLength, Settings.TnL);
    Settings.Multisample =
        ListValueOrKept(ListPosition(page, IDC_MULTISAMPLE_LIST), MultisampleListLength, Settings.Multisample);
}

void ApplyChanges()
{
    // One press of OK or Apply reaches every created page; the first one
    // does the work, unless its save failed.
    if (SheetState.SettingsSaved == 1 && SheetState.PagesDirty == 0)
        return;
    // The switch and the save in this run's turn, as silent runs make theirs.
    TakeSwitchTurn();
    if (SheetState.SettingsPageWindow) {
        ReadSettingsPage(SheetState.SettingsPageWindow);
        ActivateChosenDriver();
    }
    if (SheetState.AdvancedPageWindow)
        ReadAdvancedPage(SheetState.AdvancedPageWindow);
    SheetState.SettingsSaved = SaveSettings();
    EndSwitchTurn();
}

// Applying the configuration window: what the pages read of their controls
// goes into Settings and the device selections, the chosen variant is put
// in place, and everything is saved.
#include "ui/apply.h"

#include <windows.h>

#include "activation/dll_switch.h"
#include "activation/switch_turn.h"
#include "common/messages.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "ui/page_table.h"
#include "ui/sheet_state.h"

static const char DllInUseMessage[] =
    "The OpenGL DLL is currently in use.\n\n"
    "Please exit any applications that may be using it\n"
    "or reboot your system and run this program again.";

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

void ApplyChanges()
{
    // One press of OK or Apply reaches every created page; the first one
    // does the work, unless its save failed.
    if (SheetState.SettingsSaved == 1 && SheetState.PagesDirty == 0)
        return;
    // The switch and the save in this run's turn, as silent runs make theirs.
    TakeSwitchTurn();
    for (const SheetPage &page : SheetPages) {
        if (page.ReadControls && PageCreated(page))
            page.ReadControls();
    }
    // The page that chooses the variant has been shown: it is put in place.
    if (SheetState.SettingsPageWindow)
        ActivateChosenDriver();
    SheetState.SettingsSaved = SaveSettings();
    if (!SheetState.SettingsSaved)
        ReportSettingsNotSaved();
    EndSwitchTurn();
}

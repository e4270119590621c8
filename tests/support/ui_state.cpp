// Puts the configuration window's process-wide state back to its values at
// program start.
#include "support/program_state.h"
#include "ui/advanced_page.h"
#include "ui/property_sheet.h"
#include "ui/settings_page.h"

static void ResetWindowState()
{
    SheetState = InitialSheetState;
    SettingsPageState = InitialSettingsPageState;
    AdvancedPageState = InitialAdvancedPageState;
}
static StateReset WindowStateReset(ResetWindowState);

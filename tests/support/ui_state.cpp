// Puts the configuration window's process-wide state back to its values at
// program start.
#include "support/program_state.h"
#include "ui/pages.h"
#include "ui/property_sheet.h"

static void ResetWindowState()
{
    SheetWindow = nullptr;
    CurrentPageIndex = 0;
    DriverEnabled = 0;
    SettingsPageWindow = nullptr;
    AdvancedPageWindow = nullptr;
    PagesDirty = 0;
    SettingsSaved = 0;
    CenterPending = 1;
    NoHardwareDevice = 1;
    NoSoftwareDevice = 1;
    DriverReturnPending = 0;
    LevelLabelWindow = nullptr;
    LastLogLevelPosition = 0;
}
static StateReset WindowStateReset(ResetWindowState);

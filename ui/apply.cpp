// Applying the configuration window: what the pages read of their controls
// goes into Settings and the device selections, the chosen variant is put
// in place, and everything is saved.
#include "ui/apply.h"

#include <windows.h>

#include <string.h>

#include "activation/dll_switch.h"
#include "activation/helper_client.h"
#include "activation/switch_turn.h"
#include "common/messages.h"
#include "common/run_state.h"
#include "common/text_utils.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "ui/page_table.h"
#include "ui/sheet_state.h"

static const char DllInUseMessage[] =
    "The OpenGL DLL is currently in use.\n\n"
    "Please exit any applications that may be using it\n"
    "or reboot your system and run this program again.";

// A variant file that is not there would otherwise be reported as a DLL in
// use, and send the user to reboot for nothing.
[[noreturn]] static void ReportMissingFile(const char *name)
{
    char text[MessageTextSize];
    char path[PathSize];
    CopyText(text, sizeof text, "Cannot find the driver file\n");
    if (JoinPath(path, sizeof path, AppPaths.InstallDir, name))
        AppendPathForBox(text, path);
    AppendText(text, sizeof text, "\n\nPlease install Vantrel Kestrune again.");
    FatalError(text);
}

// A driver's folder whose path leaves no room for the file names is not
// the file missing: reinstalling into the same folder would not help.
[[noreturn]] static void ReportPathTooLong()
{
    char text[MessageTextSize];
    CopyText(text, sizeof text, "The driver's folder path is too long:\n");
    AppendPathForBox(text, AppPaths.InstallDir);
    AppendText(text, sizeof text, "\n\nPlease install Vantrel Kestrune in a folder with a shorter path.");
    FatalError(text);
}

// A file that a program holds is what the in-use box is for, and so is a
// failure the system gives no cause for; any other cause (a full disk,
// access denied) is named in the system's own words, since closing
// programs and rebooting would not help.
static int HeldByAProgram(unsigned long error)
{
    return error == 0 || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_USER_MAPPED_FILE;
}

[[noreturn]] static void ReportDllNotReplaced(const ActivationReport &report)
{
    if (HeldByAProgram(report.SystemError))
        FatalError(DllInUseMessage);
    char text[MessageTextSize];
    CopyText(text, sizeof text, "The OpenGL DLL could not be put in place:\n");
    AppendPathForBox(text, report.Destination);
    AppendText(text, sizeof text, "\n\n");
    size_t used = strlen(text);
    SystemErrorText(report.SystemError, text + used, sizeof text - used);
    FatalError(text);
}

// Puts the chosen variant in place, whether or not it changed (a file that
// already matches is not copied). A variant that cannot be put in place
// ends the program before anything of this apply is saved, with a box that
// says why: the DLL in use or the system's cause, the variant file
// missing, its folder's path too long, or the helper driver's refusal,
// which it words as its other failures.
static void ActivateChosenDriver()
{
    ActivationReport report;
    if (ActivateDriver(Settings.CurrentDriver, &report))
        return;
    // The box waits for the user; other runs need not wait for it too.
    EndSwitchTurn();
    switch (report.Outcome) {
    case ACTIVATION_FILE_MISSING:
        ReportMissingFile(report.MissingFile);
    case ACTIVATION_PATH_TOO_LONG:
        ReportPathTooLong();
    case ACTIVATION_REDIRECTION_REFUSED:
        HelperFatal(RedirectionRefusedMessage(report.RedirectionOn));
    default:
        ReportDllNotReplaced(report);
    }
}

// An apply in which the Settings page was never shown saves, for the
// values that page owns, what is saved now: another run may have switched
// since the window loaded its settings, and the window must not save a
// driver other than the one in place. The device facts saved with them
// are taken from what is saved too, into display and render.
static SavedDevices KeepSavedChoice(DeviceRecord *display, DeviceRecord *render)
{
    const SettingsRecord shown = Settings;
    ReloadSettings();
    const SettingsRecord saved = Settings;
    Settings = shown;
    TakeSettingsPageValues(saved);
    *display = SelectedDisplayRecord();
    *render = SelectedRenderRecord();
    LoadSavedDevices(display, render);
    return {display, render};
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
    DeviceRecord display, render;
    SavedDevices devices = SelectedDevices();
    // The page that chooses the variant has been shown: it is put in place.
    if (SheetState.SettingsPageWindow)
        ActivateChosenDriver();
    else
        devices = KeepSavedChoice(&display, &render);
    SheetState.SettingsSaved = SaveSettings(devices) != SAVE_FAILED;
    EndSwitchTurn();
    // The box waits for the user, outside the turn.
    if (!SheetState.SettingsSaved)
        ReportSettingsNotSaved();
}

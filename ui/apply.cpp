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

// The box that ends the program when the chosen variant could not be put
// in place, worded for why: the variant file missing, its folder's path
// too long, the helper driver's refusal (worded as its other failures),
// or the DLL not replaced, in use or for the system's cause.
[[noreturn]] static void ReportActivationFailure(const ActivationReport &report)
{
    if (report.Outcome == ACTIVATION_FILE_MISSING)
        ReportMissingFile(report.MissingFile);
    if (report.Outcome == ACTIVATION_PATH_TOO_LONG)
        ReportPathTooLong();
    if (report.Outcome == ACTIVATION_REDIRECTION_REFUSED)
        HelperFatal(RedirectionRefusedMessage(report.RedirectionOn));
    ReportDllNotReplaced(report);
}

// Puts the chosen variant in place, whether or not it changed (a file that
// already matches is not copied). A variant that cannot be put in place
// ends the program, the turn given back first, as before every box
// (common/messages.h). Nothing of this apply is saved then, so the saved
// choice keeps naming what is in place; but a refused redirection request
// that left the chosen variant in effect all the same (the redirection was
// on already) is saved first, for the same reason.
static void ActivateChosenDriver(const SavedDevices &devices)
{
    ActivationReport report;
    if (ActivateDriver(Settings.CurrentDriver, &report))
        return;
    int saveFailed = 0;
    if (report.Outcome == ACTIVATION_REDIRECTION_REFUSED && DriverInPlace == Settings.CurrentDriver)
        saveFailed = SaveSettings(devices) == SAVE_FAILED;
    EndSwitchTurn();
    if (saveFailed)
        ReportSettingsNotSaved();
    ReportActivationFailure(report);
}

// An apply in which the Settings page was never shown saves, for the
// values that page owns, those of saved (what is saved now), with the
// device facts saved with them, read into display and render.
static SavedDevices KeepSavedChoice(const SettingsRecord &saved, DeviceRecord *display, DeviceRecord *render)
{
    TakeSettingsPageValues(saved);
    *display = SelectedDisplayRecord();
    *render = SelectedRenderRecord();
    LoadSavedDevices(display, render);
    return {display, render};
}

int ApplyChanges()
{
    // One press of OK or Apply reaches every created page; the first one
    // does the work, unless its save failed.
    if (SheetState.SettingsSaved == 1 && SheetState.PagesDirty == 0)
        return 1;
    // The switch and the save in this run's turn, as silent runs make
    // theirs. Without it nothing is switched or saved.
    if (!TakeSwitchTurn()) {
        EndSwitchTurn();
        ReportTurnMissed();
        return 0;
    }
    for (const SheetPage &page : SheetPages) {
        if (page.ReadControls && PageCreated(page))
            page.ReadControls();
    }

    // What is saved now. Another run that switched since this run last had
    // its turn left its choice in place.
    const SettingsRecord shown = Settings;
    ReloadSettings();
    const SettingsRecord saved = Settings;
    Settings = shown;
    int switchedBehind = !SameSettingsPageValues(saved, SavedSettings);
    if (switchedBehind)
        DriverInPlace = IsDriverVariant(saved.CurrentDriver) ? saved.CurrentDriver : (uint32_t)DRIVER_DISABLED;

    DeviceRecord display, render;
    SavedDevices devices = SelectedDevices();
    // The page that chooses the variant has been shown: it is put in place.
    // Otherwise the values that page owns name what is in place: what
    // start-up put there, unless another run has switched since.
    if (SheetState.SettingsPageWindow)
        ActivateChosenDriver(devices);
    else if (switchedBehind || DriverInPlace != Settings.CurrentDriver)
        devices = KeepSavedChoice(saved, &display, &render);
    SheetState.SettingsSaved = SaveSettings(devices) != SAVE_FAILED;
    SavedSettings = SheetState.SettingsSaved ? Settings : saved;
    EndSwitchTurn();
    // Outside the turn, as every box.
    if (!SheetState.SettingsSaved)
        ReportSettingsNotSaved();
    return 1;
}

// The start of a run, from its settings to its last save: the devices are
// listed outside the run's turn (the Direct3D probes, which runs may make
// side by side), everything that writes inside it. What the run works with
// is what the runs before it saved, read again once it has its turn.
#include "startup/run_start.h"

#include "activation/dll_switch.h"
#include "activation/switch_turn.h"
#include "common/messages.h"
#include "common/run_state.h"
#include "devices/display_devices.h"
#include "devices/render_devices.h"
#include "devices/selection.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "startup/instance_window.h"
#include "startup/run_plan.h"

// What the run knows before it lists: its switch, and the settings saved.
static RunFacts RunFactsFromSaved(const SettingsRecord &saved)
{
    return {RunFlags.RequestedDriver, RunFlags.AutoApply, saved.FirstTime != 0, saved.CurrentDriver};
}

// The settings as saved now, over those the run loaded at its start (a
// value that is missing, or of another size, keeps what was loaded, as a
// load keeps a default).
static RunFacts ReadSavedSettings(const SettingsRecord &loaded)
{
    Settings = loaded;
    LoadSettings();
    return RunFactsFromSaved(Settings);
}

// Both device lists for type. After a failed display list the rendering
// list is built for DRIVER_DISABLED, that is emptied.
static DeviceListing ListDevices(uint32_t type)
{
    DeviceListing listing;
    listing.DisplaysListed = EnumerateDisplayDevices(type);
    listing.RenderersListed = EnumerateRenderDevices(listing.DisplaysListed ? type : (uint32_t)DRIVER_DISABLED);
    return listing;
}

static void SelectDevices(const RunPlan &plan)
{
    if (plan.ResetSelection) {
        ResetDeviceSelection(plan.Current);
        return;
    }
    Settings.CurrentDriver = plan.Current;
    if (!ResolveSavedSelection())
        ResetDeviceSelection(plan.Current);
}

// A save of the start, told in *start.
static void SaveForStart(RunStartRecord *start)
{
    SaveOutcome outcome = SaveSettings();
    if (outcome == SAVE_FAILED)
        start->SaveFailed = 1;
    else
        SavedSettings = Settings;
    if (outcome != SAVED_FOR_MACHINE)
        start->SavedForMachine = 0;
}

// The run's turn; without it the start ends, told in *start.
static int TakeTurn(RunStartRecord *start)
{
    if (TakeSwitchTurn())
        return 1;
    EndSwitchTurn();
    start->TurnMissed = 1;
    return 0;
}

void StartRun(RunStartRecord *start)
{
    *start = {};
    start->SavedForMachine = 1;

    // What the run is asked and what was saved when it started decide what
    // it lists: outside its turn, so that the probes of runs side by side
    // do not wait for each other, and a box of a failed listing waits for
    // its reader while other runs go on.
    LoadSettings();
    const SettingsRecord loaded = Settings;
    RunFacts facts = RunFactsFromSaved(loaded);
    uint32_t listed = TypeToListDevicesOf(facts);
    DeviceListing listing = ListDevices(listed);

    // From here to its last save the run changes the machine, in its turn
    // (activation/switch_turn.h); one that cannot have it in time changes
    // nothing. Another run may have saved another type meanwhile (a first
    // start may find the machine configured): its devices are the ones to
    // show and keep. They are listed again outside the turn, and the last
    // time inside it, so that no further switch can overtake the run.
    if (!TakeTurn(start))
        return;
    facts = ReadSavedSettings(loaded);
    int listings = 1;
    while (TypeToListDevicesOf(facts) != listed && listings < MaxDeviceListings - 1) {
        listed = TypeToListDevicesOf(facts);
        EndSwitchTurn();
        listing = ListDevices(listed);
        ++listings;
        if (!TakeTurn(start))
            return;
        facts = ReadSavedSettings(loaded);
    }
    if (TypeToListDevicesOf(facts) != listed) {
        listed = TypeToListDevicesOf(facts);
        listing = ListDevices(listed);
    }
    SavedSettings = Settings;

    // An interactive instance that started meanwhile has the machine: this
    // run hands over to it and writes nothing. A silent switch would
    // otherwise be undone by that window's OK, and a second interactive
    // start would open a second window.
    if (HandOverToRunningInstance()) {
        EndSwitchTurn();
        start->HandedOver = 1;
        return;
    }

    RunPlan plan;
    PlanRun(facts, listing, &plan);
    SelectDevices(plan);
    DriverInPlace = TypeInPlaceBefore(facts);
    ActivationReport report;
    start->Activated = ActivateDriver(plan.Activated, &report);
    if (FollowTypeInPlace(facts, DriverInPlace, &plan))
        ResetDeviceSelection(plan.Current);
    if (SavesAfterSwitch(plan, report.Outcome, DriverInPlace))
        SaveForStart(start);
    // The marker of this instance is made in the turn, as the check above
    // is, and only now that the window is going to open.
    if (!RunFlags.AutoApply)
        CreateInstanceWindow();
    EndSwitchTurn();

    // Outside the turn, as every box (common/messages.h).
    if (start->SaveFailed)
        ReportSettingsNotSaved();
    start->WindowEnabled = plan.WindowEnabled;
}

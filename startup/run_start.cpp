// The start of a run, from its settings to its last save: the devices are
// listed outside the run's turn (the Direct3D probes, which runs may make
// side by side), everything that writes inside it. What the run works with
// is what the runs before it saved, read again once it has its turn.
#include "startup/run_start.h"

#include <windows.h>

#include "activation/dll_switch.h"
#include "activation/switch_turn.h"
#include "common/messages.h"
#include "common/run_state.h"
#include "devices/display_devices.h"
#include "devices/render_devices.h"
#include "devices/selection.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "startup/run_plan.h"

const char InstanceName[] = "KSTCPL";

int HandOverToRunningInstance()
{
    HWND running = FindWindowA(InstanceName, InstanceName);
    if (!running)
        return 0;
    DWORD thread = GetWindowThreadProcessId(running, nullptr);
    PostThreadMessageA(thread, WM_ACTIVATEAPP, 1, GetCurrentThreadId());
    SetForegroundWindow(running);
    return 1;
}

// Both device lists for type. CurrentDriver is type while they are built;
// a failed list leaves it DRIVER_DISABLED, so that after a failed display
// list the rendering list is emptied, and the selection lists the type it
// chooses anew.
static void ListDevicesFor(uint32_t type, RunFacts *facts)
{
    Settings.CurrentDriver = type;
    facts->DisplaysListed = EnumerateDisplayDevices();
    if (!facts->DisplaysListed)
        Settings.CurrentDriver = DRIVER_DISABLED;
    facts->RenderersListed = EnumerateRenderDevices();
    if (!facts->RenderersListed)
        Settings.CurrentDriver = DRIVER_DISABLED;
}

// The settings as the runs before this one left them, over those this run
// loaded first: a value that is missing, or of another size, keeps what was
// loaded, as LoadSettings keeps a default.
static void LoadSettingsInTurn(const SettingsRecord &loaded, RunFacts *facts)
{
    Settings = loaded;
    LoadSettings();
    facts->FirstStart = Settings.FirstTime != 0;
    facts->Loaded = Settings.CurrentDriver;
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

void StartRun(RunStartRecord *start)
{
    *start = {};
    LoadSettings();
    const SettingsRecord loaded = Settings;
    RunFacts facts = {};
    facts.Requested = RunFlags.RequestedDriver;
    facts.AutoApply = RunFlags.AutoApply;
    facts.FirstStart = Settings.FirstTime != 0;
    facts.Loaded = Settings.CurrentDriver;
    RunPlan plan;
    PlanRun(facts, &plan);
    uint32_t listed = plan.Listed;
    ListDevicesFor(listed, &facts);

    // From the first save to the last this run changes the machine, in
    // its turn (activation/switch_turn.h); one that cannot have it in time
    // goes on without it.
    TakeSwitchTurn();
    for (int listings = 1;;) {
        LoadSettingsInTurn(loaded, &facts);
        PlanRun(facts, &plan);
        if (plan.Listed == listed)
            break;
        // Another run saved another type while this one waited (a first
        // start that finds the machine configured among them): its devices
        // are the ones to show and keep.
        listed = plan.Listed;
        int last = ++listings == MaxDeviceListings;
        if (!last)
            EndSwitchTurn();
        ListDevicesFor(listed, &facts);
        if (last) {
            PlanRun(facts, &plan);
            break;
        }
        TakeSwitchTurn();
    }

    // A silent run that finds an interactive instance in its turn leaves
    // the machine to it: that window shows what it loaded, and its OK
    // would undo a switch made behind it.
    if (RunFlags.AutoApply && HandOverToRunningInstance()) {
        EndSwitchTurn();
        start->HandedOver = 1;
        return;
    }

    SelectDevices(plan);
    if (plan.SaveFirst && !SaveSettings())
        ReportSettingsNotSaved();
    start->Activated = ActivateDriver(plan.Activated);
    if (plan.SaveLast && !SaveSettings())
        ReportSettingsNotSaved();
    EndSwitchTurn();
    start->WindowEnabled = plan.WindowEnabled;
}

// What a run does with the driver type, decided in one place: which type's
// devices it lists, which type it works with from then on, whether it puts
// that in place at start-up, and what it saves. The start gathers the facts
// and follows the plan; the decision itself is portable.
#pragma once
#include <stdint.h>

// What the run knows before it lists any device: its switch, and the
// settings as saved. The last two are read again once the run has its
// turn: what the runs before it saved is what it works with.
struct RunFacts {
    uint32_t Requested;  // the switch's driver type (RunFlags.RequestedDriver)
    int AutoApply;       // a silent run
    int FirstStart;      // "FirstTime" as loaded: no settings saved yet
    uint32_t Loaded;     // "CurrentDriver" as loaded
};

// How the listing of the devices of that type went.
struct DeviceListing {
    int DisplaysListed;   // the display list was built
    int RenderersListed;  // the rendering list was built (for DRIVER_DISABLED after a failed display list)
};

struct RunPlan {
    uint32_t Current;    // "CurrentDriver" from the device selection on
    int ResetSelection;  // 1: the default devices of Current; 0: the saved ones, the defaults when gone
    int SaveFirst;       // save the settings right after the selection
    uint32_t Activated;  // the type put in place at start-up: Current, or DRIVER_DISABLED for no variant
    int SaveLast;        // save after the switch, whatever became of it
    int WindowEnabled;   // a driver variant is selected when the window opens
};

// The type whose devices the run lists: a silent run's switch, an
// interactive run's saved type.
uint32_t TypeToList(const RunFacts &facts);

// The plan for a run with these facts, once the devices of
// TypeToList(facts) are listed.
void PlanRun(const RunFacts &facts, const DeviceListing &listing, RunPlan *plan);

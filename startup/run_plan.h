// What a run does with the driver type, decided in one place: which type's
// devices it lists, which type it works with from then on, whether it puts
// that in place at start-up, and what it saves. WinMain gathers the facts
// and follows the plan; the decision itself is portable.
#pragma once
#include <stdint.h>

// What the run knows, in the order it learns it.
struct RunFacts {
    uint32_t Requested;  // the switch's driver type (RunFlags.RequestedDriver)
    int AutoApply;       // a silent run
    int FirstStart;      // "FirstTime" as loaded: no settings saved yet
    uint32_t Loaded;     // "CurrentDriver" as loaded
    // Once the devices of the listed type are listed:
    int DisplaysListed;   // the display list was built
    int RenderersListed;  // the rendering list was built (for DRIVER_DISABLED after a failed display list)
    // Once the run has its turn, when the plan asks for it:
    int SavedKnown;  // "CurrentDriver" could be read again
    uint32_t Saved;  // the value read
};

struct RunPlan {
    uint32_t Listed;     // the type whose devices are listed before the turn
    int RereadSaved;     // read "CurrentDriver" again once the turn is had
    uint32_t Current;    // "CurrentDriver" from the device selection on
    int ResetSelection;  // 1: the default devices of Current; 0: the saved ones, the defaults when gone
    int SaveFirst;       // save the settings right after the selection
    int Activate;        // put Activated in place at start-up
    uint32_t Activated;  // the type the switch is given: Current, or DRIVER_DISABLED for no variant
    int SaveLast;        // save after the switch, whatever became of it
    int WindowEnabled;   // a driver variant is selected when the window opens
};

// The plan for facts. Listed and RereadSaved follow from the first four
// facts alone; the rest also from the listings and the value read again.
void PlanRun(const RunFacts &facts, RunPlan *plan);

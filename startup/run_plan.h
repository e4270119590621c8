// What a run does with the driver type, decided in one place: which type's
// devices it lists, which type it works with from then on, whether it puts
// that in place at start-up, and what it saves. The start gathers the facts
// and follows the plan; the decision itself is portable.
#pragma once
#include <stdint.h>

#include "activation/dll_switch.h"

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
    uint32_t Activated;  // the type put in place at start-up: Current, or DRIVER_DISABLED for no variant
    int Save;            // save the settings once the switch has ended (SavesAfterSwitch)
    int WindowEnabled;   // a driver variant is selected when the window opens
};

// The type whose devices the run lists: a silent run's switch, a first
// interactive run's DirectX 8, a later interactive run's saved type. It
// is the type the run goes on to work with, so that no listing is made
// again in the run's turn unless another run saved meanwhile.
uint32_t TypeToListDevicesOf(const RunFacts &facts);

// The type in effect when the run has its turn: the choice saved then,
// which runs leave in agreement with the DLL in place; nothing of the
// product's is in place before the first start.
uint32_t TypeInPlaceBefore(const RunFacts &facts);

// The plan for a run with these facts, once the devices of
// TypeToListDevicesOf(facts) are listed.
void PlanRun(const RunFacts &facts, const DeviceListing &listing, RunPlan *plan);

// Whether a run that plans a save makes it, once its switch has ended with
// outcome and left inPlace in effect. The saved choice must name what is
// in place: a refused redirection request that left another type in
// effect saves nothing, and the choice saved before stays. A silent run
// whose DLL could not be put in place saves what it was asked for all the
// same, so that the next start tries again, and says by its exit code
// that it failed.
int SavesAfterSwitch(const RunPlan &plan, ActivationOutcome outcome, uint32_t inPlace);

// A first interactive start whose switch left another type in effect
// than the DirectX 8 it chose (the DLL in use, the file missing, the
// redirection refused) opens its window on what is in place and saves
// that: the plan is changed to inPlace, and 1 says that its devices are to
// be selected again. 0 leaves the plan as it was.
int FollowTypeInPlace(const RunFacts &facts, uint32_t inPlace, RunPlan *plan);

// The run's plan: from the facts start-up gathers, which driver type it
// lists, works with, puts in place and saves.
#include "startup/run_plan.h"

#include "common/driver_types.h"

uint32_t TypeToList(const RunFacts &facts)
{
    return facts.AutoApply ? facts.Requested : facts.Loaded;
}

void PlanRun(const RunFacts &facts, const DeviceListing &listing, RunPlan *plan)
{
    *plan = {};
    int listed = listing.DisplaysListed && listing.RenderersListed;
    if (facts.FirstStart) {
        // The defaults of the requested type, or of DirectX 8, whatever
        // the listing gave; saved at once, so that the next run is no
        // first start.
        plan->Current = facts.AutoApply ? facts.Requested : (uint32_t)DRIVER_DX8;
        plan->ResetSelection = 1;
        plan->SaveFirst = 1;
    } else if (facts.AutoApply) {
        // Put in place and saved even when its devices could not be listed.
        plan->Current = facts.Requested;
    } else {
        // Devices that cannot be listed disable the product for this run.
        plan->Current = listed ? facts.Loaded : (uint32_t)DRIVER_DISABLED;
    }

    plan->Activated = IsDriverVariant(plan->Current) ? plan->Current : (uint32_t)DRIVER_DISABLED;
    // A silent run saves what it asked for also when the switch failed, so
    // that the next start tries it again; its exit code says it failed.
    plan->SaveLast = facts.AutoApply;
    plan->WindowEnabled = IsDriverVariant(plan->Current);
}

// The run's plan: from the facts start-up gathers, which driver type it
// lists, works with, puts in place and saves.
#include "startup/run_plan.h"

#include "common/driver_types.h"

uint32_t TypeToListDevicesOf(const RunFacts &facts)
{
    if (facts.AutoApply)
        return facts.Requested;
    return facts.FirstStart ? (uint32_t)DRIVER_DX8 : facts.Loaded;
}

uint32_t TypeInPlaceBefore(const RunFacts &facts)
{
    if (facts.FirstStart || !IsDriverVariant(facts.Loaded))
        return DRIVER_DISABLED;
    return facts.Loaded;
}

void PlanRun(const RunFacts &facts, const DeviceListing &listing, RunPlan *plan)
{
    *plan = {};
    int listed = listing.DisplaysListed && listing.RenderersListed;
    if (facts.FirstStart) {
        // The defaults of the requested type, or of DirectX 8, whatever
        // the listing gave; saved once they are in place, so that the next
        // run is no first start.
        plan->Current = facts.AutoApply ? facts.Requested : (uint32_t)DRIVER_DX8;
        plan->ResetSelection = 1;
        plan->Save = 1;
    } else if (facts.AutoApply) {
        // Put in place and saved even when its devices could not be listed.
        plan->Current = facts.Requested;
    } else {
        // Devices that cannot be listed disable the product for this run.
        plan->Current = listed ? facts.Loaded : (uint32_t)DRIVER_DISABLED;
    }

    plan->Activated = IsDriverVariant(plan->Current) ? plan->Current : (uint32_t)DRIVER_DISABLED;
    if (facts.AutoApply)
        plan->Save = 1;
    plan->WindowEnabled = IsDriverVariant(plan->Current);
}

int SavesAfterSwitch(const RunPlan &plan, ActivationOutcome outcome, uint32_t inPlace)
{
    if (!plan.Save)
        return 0;
    return outcome != ACTIVATION_REDIRECTION_REFUSED || inPlace == plan.Activated;
}

int FollowTypeInPlace(const RunFacts &facts, uint32_t inPlace, RunPlan *plan)
{
    if (facts.AutoApply || !facts.FirstStart || inPlace == plan->Activated)
        return 0;
    plan->Current = inPlace;
    plan->Activated = inPlace;
    plan->WindowEnabled = IsDriverVariant(inPlace);
    return 1;
}

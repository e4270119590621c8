// What a run does with the driver type, for every kind of run and every
// outcome of its listings. The expected plans are the start-up's rules as
// the program is meant to follow them: a silent run works with its
// switch's type and puts it in place and saves it even when its devices
// cannot be listed; a first interactive run takes the DirectX 8 defaults
// and saves them before anything else, whatever the listing gave; a later
// interactive run whose devices cannot be listed disables the product for
// the run. (What another run saved while this one waited is the facts
// read again in the turn, and so a row like any other.)
#include <gtest/gtest.h>

#include "common/driver_types.h"
#include "startup/run_plan.h"

namespace {

enum : uint32_t { OFF = DRIVER_DISABLED, DX7 = DRIVER_DX7, DX8 = DRIVER_DX8, DX9 = DRIVER_DX9 };

struct Row {
    const char *What;
    RunFacts Facts;         // Requested, AutoApply, FirstStart, Loaded
    DeviceListing Listing;  // DisplaysListed, RenderersListed
    uint32_t Listed;        // the type whose devices the run lists
    RunPlan Plan;           // Current, ResetSelection, SaveFirst, Activated, SaveLast, WindowEnabled
};

const Row Rows[] = {
    {"the first interactive run", {OFF, 0, 1, DX8}, {1, 1}, DX8, {DX8, 1, 1, DX8, 0, 1}},
    {"the first interactive run, no display listed", {OFF, 0, 1, DX8}, {0, 1}, DX8, {DX8, 1, 1, DX8, 0, 1}},
    {"the first interactive run, no renderer listed", {OFF, 0, 1, DX8}, {1, 0}, DX8, {DX8, 1, 1, DX8, 0, 1}},
    {"a first interactive run over a saved DirectX 9", {OFF, 0, 1, DX9}, {1, 1}, DX9, {DX8, 1, 1, DX8, 0, 1}},
    {"a later interactive run", {OFF, 0, 0, DX9}, {1, 1}, DX9, {DX9, 0, 0, DX9, 0, 1}},
    {"a later interactive run, no display listed", {OFF, 0, 0, DX9}, {0, 1}, DX9, {OFF, 0, 0, OFF, 0, 0}},
    {"a later interactive run, no renderer listed", {OFF, 0, 0, DX7}, {1, 0}, DX7, {OFF, 0, 0, OFF, 0, 0}},
    {"a later interactive run, disabled", {OFF, 0, 0, OFF}, {1, 1}, OFF, {OFF, 0, 0, OFF, 0, 0}},
    {"a later interactive run, a saved type past DirectX 9", {OFF, 0, 0, 4}, {1, 1}, 4, {4, 0, 0, OFF, 0, 0}},
    {"a first \"-dx7\" run", {DX7, 1, 1, DX8}, {1, 1}, DX7, {DX7, 1, 1, DX7, 1, 1}},
    {"a first \"-dx7\" run, no display listed", {DX7, 1, 1, DX8}, {0, 1}, DX7, {DX7, 1, 1, DX7, 1, 1}},
    {"a later \"-dx9\" run", {DX9, 1, 0, DX7}, {1, 1}, DX9, {DX9, 0, 0, DX9, 1, 1}},
    {"a later \"-dx9\" run, no display listed", {DX9, 1, 0, DX7}, {0, 1}, DX9, {DX9, 0, 0, DX9, 1, 1}},
    {"a later \"-dx8\" run, no renderer listed", {DX8, 1, 0, DX8}, {1, 0}, DX8, {DX8, 0, 0, DX8, 1, 1}},
    {"a later \"-default\" run", {OFF, 1, 0, DX9}, {1, 1}, OFF, {OFF, 0, 0, OFF, 1, 0}},
    {"a first \"-default\" run", {OFF, 1, 1, DX8}, {1, 1}, OFF, {OFF, 1, 1, OFF, 1, 0}},
};

}  // namespace

TEST(RunPlan, EachKindOfRunAndEachListing)
{
    for (const Row &row : Rows) {
        SCOPED_TRACE(row.What);
        EXPECT_EQ(row.Listed, TypeToList(row.Facts)) << "the type listed";
        RunPlan plan;
        PlanRun(row.Facts, row.Listing, &plan);
        const RunPlan &want = row.Plan;
        EXPECT_EQ(want.Current, plan.Current) << "CurrentDriver from the selection on";
        EXPECT_EQ(want.ResetSelection, plan.ResetSelection) << "default devices rather than the saved ones";
        EXPECT_EQ(want.SaveFirst, plan.SaveFirst) << "saved before the switch";
        EXPECT_EQ(want.Activated, plan.Activated) << "the type put in place";
        EXPECT_EQ(want.SaveLast, plan.SaveLast) << "saved after the switch";
        EXPECT_EQ(want.WindowEnabled, plan.WindowEnabled) << "a variant selected in the window";
    }
}

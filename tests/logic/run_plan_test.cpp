// What a run does with the driver type, for every kind of run and every
// outcome of its listings. The expected plans are the start-up's rules as
// the program is meant to follow them: a silent run works with its
// switch's type and puts it in place and saves it even when its devices
// cannot be listed; a first interactive run lists and takes the DirectX 8
// defaults and saves them, whatever the listing gave; a later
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
    RunPlan Plan;           // Current, ResetSelection, Activated, Save, WindowEnabled
};

const Row Rows[] = {
    {"the first interactive run", {OFF, 0, 1, DX8}, {1, 1}, DX8, {DX8, 1, DX8, 1, 1}},
    {"the first interactive run, no display listed", {OFF, 0, 1, DX8}, {0, 1}, DX8, {DX8, 1, DX8, 1, 1}},
    {"the first interactive run, no renderer listed", {OFF, 0, 1, DX8}, {1, 0}, DX8, {DX8, 1, DX8, 1, 1}},
    {"a first interactive run over a saved DirectX 9", {OFF, 0, 1, DX9}, {1, 1}, DX8, {DX8, 1, DX8, 1, 1}},
    {"a later interactive run", {OFF, 0, 0, DX9}, {1, 1}, DX9, {DX9, 0, DX9, 0, 1}},
    {"a later interactive run, no display listed", {OFF, 0, 0, DX9}, {0, 1}, DX9, {OFF, 0, OFF, 0, 0}},
    {"a later interactive run, no renderer listed", {OFF, 0, 0, DX7}, {1, 0}, DX7, {OFF, 0, OFF, 0, 0}},
    {"a later interactive run, disabled", {OFF, 0, 0, OFF}, {1, 1}, OFF, {OFF, 0, OFF, 0, 0}},
    {"a later interactive run, a saved type past DirectX 9", {OFF, 0, 0, 4}, {1, 1}, 4, {4, 0, OFF, 0, 0}},
    {"a first \"-dx7\" run", {DX7, 1, 1, DX8}, {1, 1}, DX7, {DX7, 1, DX7, 1, 1}},
    {"a first \"-dx7\" run, no display listed", {DX7, 1, 1, DX8}, {0, 1}, DX7, {DX7, 1, DX7, 1, 1}},
    {"a later \"-dx9\" run", {DX9, 1, 0, DX7}, {1, 1}, DX9, {DX9, 0, DX9, 1, 1}},
    {"a later \"-dx9\" run, no display listed", {DX9, 1, 0, DX7}, {0, 1}, DX9, {DX9, 0, DX9, 1, 1}},
    {"a later \"-dx8\" run, no renderer listed", {DX8, 1, 0, DX8}, {1, 0}, DX8, {DX8, 0, DX8, 1, 1}},
    {"a later \"-default\" run", {OFF, 1, 0, DX9}, {1, 1}, OFF, {OFF, 0, OFF, 1, 0}},
    {"a first \"-default\" run", {OFF, 1, 1, DX8}, {1, 1}, OFF, {OFF, 1, OFF, 1, 0}},
};

}  // namespace

TEST(RunPlan, EachKindOfRunAndEachListing)
{
    for (const Row &row : Rows) {
        SCOPED_TRACE(row.What);
        EXPECT_EQ(row.Listed, TypeToListDevicesOf(row.Facts)) << "the type listed";
        RunPlan plan;
        PlanRun(row.Facts, row.Listing, &plan);
        const RunPlan &want = row.Plan;
        EXPECT_EQ(want.Current, plan.Current) << "CurrentDriver from the selection on";
        EXPECT_EQ(want.ResetSelection, plan.ResetSelection) << "default devices rather than the saved ones";
        EXPECT_EQ(want.Activated, plan.Activated) << "the type put in place";
        EXPECT_EQ(want.Save, plan.Save) << "saved once the switch has ended";
        EXPECT_EQ(want.WindowEnabled, plan.WindowEnabled) << "a variant selected in the window";
    }
}

// What is in effect when a run has its turn is the choice saved then; a
// first start finds nothing of the product's in place.
TEST(RunPlan, TheTypeInPlaceBeforeTheSwitch)
{
    EXPECT_EQ(DX9, TypeInPlaceBefore({DX8, 1, 0, DX9}));
    EXPECT_EQ(OFF, TypeInPlaceBefore({DX8, 1, 1, DX9})) << "a first start";
    EXPECT_EQ(OFF, TypeInPlaceBefore({OFF, 0, 0, 4})) << "a saved type past DirectX 9";
}

// A planned save is made unless a refused redirection request left another
// type in effect than the one the run put in place: the choice saved
// before then still names what is in place.
TEST(RunPlan, TheSaveAfterTheSwitch)
{
    const RunPlan silentDx9 = {DX9, 0, DX9, 1, 1}, window = {DX9, 0, DX9, 0, 1};
    struct {
        const char *What;
        const RunPlan &Plan;
        ActivationOutcome Outcome;
        uint32_t InPlace;
        int Saves;
    } rows[] = {
        {"done", silentDx9, ACTIVATION_DONE, DX9, 1},
        {"the DLL not replaced: saved, so that the next start tries again", silentDx9, ACTIVATION_DLL_NOT_REPLACED, DX8, 1},
        {"the variant missing", silentDx9, ACTIVATION_FILE_MISSING, DX8, 1},
        {"refused, the variant in effect all the same", silentDx9, ACTIVATION_REDIRECTION_REFUSED, DX9, 1},
        {"refused, another type in effect", silentDx9, ACTIVATION_REDIRECTION_REFUSED, OFF, 0},
        {"no save planned", window, ACTIVATION_DONE, DX9, 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.Saves, SavesAfterSwitch(row.Plan, row.Outcome, row.InPlace)) << row.What;
}

// A first interactive start whose DirectX 8 did not come into effect opens
// its window on what is in place, and saves that; no other run changes.
TEST(RunPlan, AFirstWindowFollowsTheTypeInPlace)
{
    const RunFacts firstWindow = {OFF, 0, 1, DX8}, laterWindow = {OFF, 0, 0, DX9}, firstDx9 = {DX9, 1, 1, DX8};
    RunPlan plan;
    PlanRun(firstWindow, {1, 1}, &plan);
    EXPECT_EQ(0, FollowTypeInPlace(firstWindow, DX8, &plan)) << "DirectX 8 in place";
    ASSERT_EQ(1, FollowTypeInPlace(firstWindow, OFF, &plan));
    EXPECT_EQ(OFF, plan.Current);
    EXPECT_EQ(OFF, plan.Activated);
    EXPECT_EQ(0, plan.WindowEnabled);
    EXPECT_EQ(1, SavesAfterSwitch(plan, ACTIVATION_REDIRECTION_REFUSED, OFF)) << "what is in place is saved";

    PlanRun(laterWindow, {1, 1}, &plan);
    EXPECT_EQ(0, FollowTypeInPlace(laterWindow, DX8, &plan)) << "a later start";
    EXPECT_EQ(DX9, plan.Current);
    PlanRun(firstDx9, {1, 1}, &plan);
    EXPECT_EQ(0, FollowTypeInPlace(firstDx9, OFF, &plan)) << "a silent first start";
    EXPECT_EQ(DX9, plan.Current);
}

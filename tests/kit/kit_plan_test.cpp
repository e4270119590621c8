// The test kit's decisions (kit_plan.c): GoogleTest's filter as GoogleTest
// reads it, which cases run on which Windows, the filter that runs exactly
// those, and the counts read from GoogleTest's output.
#include <gtest/gtest.h>

#include <string.h>

#include <sstream>
#include <string>

#include "kit_plan.h"

// Checks the kit's decisions with small tables and canned text. Most tests get a plan from
// KitPlanFor and hand it to KitClassify, KitPlannedParts, KitFilterFor or KitVerdict, which are
// expected to agree with one another, since RunGroup in kstkit.c uses them one after the other on
// the same cases. The output tests go through ReadOutput, which feeds KitReadLine a line at a time
// into one tally, and the Windows 95 verdict test builds its totals with TotalsOf. The tests share
// only constant data, so they can run in any order.
static const KitGroup &Unit = KitGroups[0];
// Both references go by position in KitGroups. Reordering that table would hand the tests below
// the wrong group.
static const KitGroup &EndToEnd = KitGroups[1];

// The rows fix the syntax: a colon separates patterns, ? takes exactly one character, and * also
// runs across dots and slashes. All that follows the dash excludes, so in the last row B.* admits
// B.Y, but *.Y, the second pattern after the dash, takes it out again. With nothing before the
// dash every name is admitted, and with nothing after it none is excluded.
TEST(KitFilter, MatchesAsGoogleTestDoes)
{
    const struct {
        const char *Filter, *Name;
        // Compared for equality below, so KitFilterRuns has to return exactly 1 for a match, not
        // just a nonzero value.
        int Runs;
    } cases[] = {
        {"A.*", "A.B", 1},         {"A.*", "AB.C", 0},         {"*.B", "A.B", 1},
        {"A?.C", "AB.C", 1},       {"A?.C", "A.C", 0},         {"A.B:C.D", "C.D", 1},
        {"A.B:C.D", "C.E", 0},     {"*OnWin98.*", "Boxes/OneCheckBoxOnWin98.Shows/X", 1},
        {"*OnWin98/*", "Boxes/OneCheckBoxOnWin98/X.Y", 1},
        {"-A.*", "B.C", 1},        {"-A.*", "A.C", 0},         {"A.*-A.B", "A.B", 0},
        {"A.*-A.B", "A.C", 1},     {"", "X.Y", 1},             {"*-", "X.Y", 1},
        {"A.*:B.*-*.X:*.Y", "B.Y", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Runs, KitFilterRuns(c.Filter, c.Name)) << c.Filter << " on " << c.Name;
}

// Names as the suites have them.
static const char *const SampleCases[] = {
    "OsKindOnWin95.IsWindows9x",
    "OsKindOnWin98.IsWindows9xAndRegistersTheDriverUnderWindows",
    "Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUClearAlone",
    "OsKindOnNT4.IsNT4",
    "OsKindOnWin2k.IsNT5",
    "OsKindOnXP.IsNT5AndRegistersTheDriverUnderWindowsNT",
    "ReplaceOnWinXP.KeepsTheOldDllWhenTheCopyFails",
    "TextUtils.JoinPathBounds",
    "RealDirectX.ListsWinesDevices",
    "RealDirectXOnWin98.ListsWinesDevices",
    "HelperStandInTest.Answers",
    "SheetProcess.OpensOnNT4",
    "AppPathsAtStartUp.BuiltFromTheWindowsDirectoryOnWindows98AndXP",
    "DllSwitchOnWin98.DestinationHeldByAnotherProcessIsKept",
};

// The version is read from the suite's name, not the case's: SheetProcess.OpensOnNT4 is left out
// on NT 4, and on 2000 it is a default rule that holds it back. The version also decides before
// the default rules do, which is why that same case gives KitOtherWindows on NT 4 rather than the
// rule's number.
TEST(KitPlan, EachWindowsRunsItsOwnSuitesAndItsSiblingsAndLeavesOutTheRest)
{
    // The numbers from 2 up are places in KitDefaultRules plus 2, the same offset RunGroup relies
    // on when it counts reasons: directx is rule 0, overrides is rule 3. Inserting or moving a
    // rule shifts them, and these constants must follow.
    const int runs = KitRuns, other = KitOtherWindows, directx = 2, helper = 3, wine = 4, overrides = 5;
    const struct {
        int Windows;
        const char *Name;
        // The switch lifts the default rules only. Rows with 2 to 5 turn into KitRuns, while a
        // case for another Windows stays out in both columns.
        int Without, With;  // without and with /SCRATCH-MACHINE
    } cases[] = {
        {KitWin95, "OsKindOnWin95.IsWindows9x", runs, runs},
        {KitWin95, "OsKindOnWin98.IsWindows9xAndRegistersTheDriverUnderWindows", runs, runs},
        {KitWin95, "Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUClearAlone", runs, runs},
        {KitWin95, "TextUtils.JoinPathBounds", other, other},
        {KitWin95, "RealDirectXOnWin98.ListsWinesDevices", directx, runs},
        {KitWin98, "Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUClearAlone", runs, runs},
        {KitWin98, "TextUtils.JoinPathBounds", other, other},
        {KitWin98, "RealDirectXOnWin98.ListsWinesDevices", directx, runs},
        {KitWin98, "DllSwitchOnWin98.DestinationHeldByAnotherProcessIsKept", overrides, runs},
        {KitWinMe, "OsKindOnWin98.IsWindows9xAndRegistersTheDriverUnderWindows", runs, runs},
        {KitWinMe, "OsKindOnWin95.IsWindows9x", other, other},
        {KitNT4, "OsKindOnNT4.IsNT4", runs, runs},
        {KitNT4, "SheetProcess.OpensOnNT4", other, other},
        {KitWin2000, "OsKindOnWin2k.IsNT5", runs, runs},
        {KitWin2000, "OsKindOnXP.IsNT5AndRegistersTheDriverUnderWindowsNT", runs, runs},
        {KitWin2000, "ReplaceOnWinXP.KeepsTheOldDllWhenTheCopyFails", runs, runs},
        {KitWin2000, "OsKindOnWin98.IsWindows9xAndRegistersTheDriverUnderWindows", other, other},
        {KitWin2000, "HelperStandInTest.Answers", helper, runs},
        {KitWin2000, "SheetProcess.OpensOnNT4", wine, runs},
        {KitWinXP, "TextUtils.JoinPathBounds", runs, runs},
        {KitWinXP, "OsKindOnWin2k.IsNT5", other, other},
        {KitWinXP, "RealDirectX.ListsWinesDevices", directx, runs},
        {KitWinXP, "AppPathsAtStartUp.BuiltFromTheWindowsDirectoryOnWindows98AndXP", wine, runs},
        {KitWindowsLater, "OsKindOnXP.IsNT5AndRegistersTheDriverUnderWindowsNT", runs, runs},
        {KitWindowsLater, "OsKindOnWin2k.IsNT5", other, other},
    };
    for (const auto &c : cases) {
        const KitVersionPlan *plan = KitPlanFor(c.Windows);
        // An assertion that ends the test, because the plan is passed on to KitClassify in the
        // next lines.
        ASSERT_NE(nullptr, plan) << KitWindowsName(c.Windows);
        EXPECT_EQ(c.Without, KitClassify(plan, &Unit, 0, c.Name)) << KitWindowsName(c.Windows) << ": " << c.Name;
        EXPECT_EQ(c.With, KitClassify(plan, &Unit, 1, c.Name))
            << KitWindowsName(c.Windows) << " /SCRATCH-MACHINE: " << c.Name;
    }
    // An unknown Windows has no plan at all. RunKit tests for this null, runs no suite and gives
    // the verdict KitFailed.
    EXPECT_EQ(nullptr, KitPlanFor(KitWindowsUnknown));
}

// For this group the suite's name plays no part: even OsKindOnWin95.X runs on every Windows once
// the switch is given.
TEST(KitPlan, TheEndToEndRunsNeedScratchMachineAndThenRunWhole)
{
    // Counts through the Windows codes, so they must stay consecutive from KitWin95 to
    // KitWindowsLater; a new code between them is tested here without further change, provided it
    // has a plan.
    for (int windows = KitWin95; windows <= KitWindowsLater; ++windows) {
        const KitVersionPlan *plan = KitPlanFor(windows);
        EXPECT_EQ(KitNeedsScratch, KitClassify(plan, &EndToEnd, 0, "SilentRun.EachSwitchOnWindows98AndXP"));
        EXPECT_EQ(KitRuns, KitClassify(plan, &EndToEnd, 1, "SilentRun.EachSwitchOnWindows98AndXP"));
        EXPECT_EQ(KitRuns, KitClassify(plan, &EndToEnd, 1, "OsKindOnWin95.X"));
    }
}

TEST(KitPlan, EachWindowsPlansItsSuitesByVersionTheRefusalOnNT4AndTheEndToEndRunsWithScratchMachine)
{
    // A set of parts is a bit mask with one bit for each part number. The Windows codes serve as
    // part numbers too, so the refusal and the end-to-end runs need numbers of their own that
    // collide with none of them.
    const unsigned v95 = 1u << KitWin95, v98 = 1u << KitWin98, nt4 = 1u << KitNT4, v2k = 1u << KitWin2000,
                   xp = 1u << KitWinXP, refusal = 1u << KitPartRefusal, e2e = 1u << KitPartEndToEnd;
    const struct {
        int Windows;
        // Names the suites that run, not the machine: Me has no bit of its own and plans 98's, and
        // anything after XP plans XP's.
        unsigned Parts;  // without /SCRATCH-MACHINE
    } cases[] = {
        {KitWin95, v95 | v98}, {KitWin98, v98}, {KitWinMe, v98},     {KitNT4, nt4 | refusal},
        {KitWin2000, v2k | xp}, {KitWinXP, xp}, {KitWindowsLater, xp},
    };
    for (const auto &c : cases) {
        const KitVersionPlan *plan = KitPlanFor(c.Windows);
        EXPECT_EQ(c.Parts, KitPlannedParts(plan, 0)) << KitWindowsName(c.Windows);
        // The switch adds the end-to-end bit and changes no other.
        EXPECT_EQ(c.Parts | e2e, KitPlannedParts(plan, 1)) << KitWindowsName(c.Windows) << " /SCRATCH-MACHINE";
        // With a least count of 0, the check in ReportParts for lists that have lost cases could
        // never fire.
        EXPECT_GT(plan->LeastCases, 0) << KitWindowsName(c.Windows);
    }
    // KitPartOf is not told the running Windows, so this case counts in the part of 98 on 95 and
    // Me as well.
    EXPECT_EQ(KitWin98, KitPartOf(&Unit, "Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUClearAlone"));
    // A suite that names no Windows counts in XP's part.
    EXPECT_EQ(KitWinXP, KitPartOf(&Unit, "TextUtils.JoinPathBounds"));
    // The group decides before the name does; otherwise this case would land in the part of
    // Windows 95.
    EXPECT_EQ(KitPartEndToEnd, KitPartOf(&EndToEnd, "OsKindOnWin95.X"));
    EXPECT_STREQ("the suites of Windows 98", KitPartTitle(KitWin98));
    EXPECT_NE(nullptr, strstr(KitPartTitle(KitPartRefusal), "by design"));
}

// RunGroup counts the cases to run with KitClassify, but GoogleTest picks them by the filter. If
// the two disagreed on a case, a sound run would be reported as having cases that never started,
// or as running more than its list has.
TEST(KitPlan, TheFilterRunsWhatThePlanRunsOnEveryWindows)
{
    for (int windows = KitWin95; windows <= KitWindowsLater; ++windows) {
        const KitVersionPlan *plan = KitPlanFor(windows);
        for (int scratch = 0; scratch <= 1; ++scratch) {
            for (const KitGroup *group : {&Unit, &EndToEnd}) {
                // The same size as RunGroup's buffer, so a filter that outgrows it there fails
                // here first.
                char filter[1024];
                ASSERT_TRUE(KitFilterFor(plan, group, scratch, filter, sizeof filter));
                for (const char *name : SampleCases) {
                    // Without the switch KitClassify turns down the whole group, and RunGroup
                    // returns before it builds a filter. What the filter would match is therefore
                    // of no concern, though building it must still succeed.
                    if (group->ScratchOnly && !scratch)
                        continue;  // not run at all
                    EXPECT_EQ(KitClassify(plan, group, scratch, name) == KitRuns, KitFilterRuns(filter, name) != 0)
                        << KitWindowsName(windows) << (scratch ? " /SCRATCH-MACHINE" : "") << ": " << name
                        << " with " << filter;
                }
            }
        }
    }
    // Too small for the filter. A shortened one could select other cases without a sign of it, so
    // KitFilterFor has to return false, which RunGroup counts as broken.
    char small[16];
    EXPECT_FALSE(KitFilterFor(KitPlanFor(KitWinXP), &Unit, 0, small, sizeof small)) << "a filter cut short";
}

// Feeds GoogleTest's output line by line, as it writes it.
static KitTally ReadOutput(const char *output, std::string *events = nullptr, std::string *ends = nullptr)
{
    KitTally tally;
    // KitReadLine adds to the tally from call to call, so it must start at zero, as RunProgram's
    // zeroed allocation does.
    memset(&tally, 0, sizeof tally);
    std::istringstream lines(output);
    std::string line;
    // Takes off the line feed, as ReadNewOutput does, and still delivers a last line that has
    // none.
    while (std::getline(lines, line)) {
        int kind = KitReadLine(&tally, line.c_str());
        const char *end = kind == KitLinePassed ? "passed " : kind == KitLineFailed ? "failed "
                          : kind == KitLineSkipped ? "skipped " : nullptr;
        // Ended is read straight after the line that set it, since the next case's end replaces
        // it. TakeLine does the same to find the case's part.
        if (ends && end)
            *ends += end + std::string(tally.Ended) + "; ";
        if (events && kind == KitLineSuiteStart)
            *events += "start " + std::string(tally.Suite) + " " + std::to_string(tally.SuiteCases) + "; ";
        // Written as passed/failed/skipped, for this suite alone.
        if (events && kind == KitLineSuiteEnd)
            *events += "end " + std::string(tally.Suite) + " " + std::to_string(tally.SuitePassed) + "/" +
                       std::to_string(tally.SuiteFailed) + "/" + std::to_string(tally.SuiteSkipped) + "; ";
    }
    return tally;
}

// Output as GoogleTest 1.12 writes it: a parameterised suite with a failed
// case, a skipped case, and the closing list that names the failed case
// again.
static const char RunWithAFailure[] =
    "Note: Google Test filter = *OnWin98.*:*OnWin98/*\n"
    "[==========] Running 4 tests from 2 test suites.\n"
    "[----------] Global test environment set-up.\n"
    "[----------] 1 test from SwitchTurnOnWin98\n"
    "[ RUN      ] SwitchTurnOnWin98.TheMutexHasAPlainName\n"
    "[       OK ] SwitchTurnOnWin98.TheMutexHasAPlainName (8 ms)\n"
    "[----------] 1 test from SwitchTurnOnWin98 (8 ms total)\n"
    "\n"
    "[----------] 3 tests from Boxes/OneCheckBoxOnWin98\n"
    "[ RUN      ] Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUClearAlone\n"
    "tests/wine/advanced_page_test.cpp:120: Failure\n"
    "Expected equality of these values:\n"
    "[  FAILED  ] Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUClearAlone, where GetParam() = "
    "{ FastFPU } (2108 ms)\n"
    "[ RUN      ] Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUCheckedAlone\n"
    "[       OK ] Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUCheckedAlone (2142 ms)\n"
    "[ RUN      ] Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/UseMipmapsClearAlone\n"
    "[  SKIPPED ] Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/UseMipmapsClearAlone (0 ms)\n"
    "[----------] 3 tests from Boxes/OneCheckBoxOnWin98 (4250 ms total)\n"
    "\n"
    "[----------] Global test environment tear-down\n"
    "[==========] 4 tests from 2 test suites ran. (4258 ms total)\n"
    "[  PASSED  ] 2 tests.\n"
    "[  SKIPPED ] 1 test, listed below:\n"
    "[  SKIPPED ] Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/UseMipmapsClearAlone\n"
    "[  FAILED  ] 1 test, listed below:\n"
    "[  FAILED  ] Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUClearAlone, where GetParam() = "
    "{ FastFPU }\n"
    "\n"
    " 1 FAILED TEST\n";

// The sample holds several lines that resemble the ones that count: the totals after the run, the
// list of failures, and the set-up and tear-down lines, which begin like a suite's.
TEST(KitOutput, CountsEachCaseOnceAndEachSuiteAsItStartsAndEnds)
{
    std::string events, ends;
    KitTally tally = ReadOutput(RunWithAFailure, &events, &ends);
    EXPECT_EQ(2, tally.Passed);
    EXPECT_EQ(1, tally.Failed);
    EXPECT_EQ(1, tally.Skipped);
    EXPECT_FALSE(tally.Running);
    // The second suite's 1/1/1 shows that the suite counts start afresh: carried over from the
    // first suite, they would read 2/1/1.
    EXPECT_EQ("start SwitchTurnOnWin98 1; end SwitchTurnOnWin98 1/0/0; start Boxes/OneCheckBoxOnWin98 3; "
              "end Boxes/OneCheckBoxOnWin98 1/1/1; ",
              events);
    // Each case's end by its name, which tells the part it counts in; the
    // closing list that names them again does not count.
    EXPECT_EQ("passed SwitchTurnOnWin98.TheMutexHasAPlainName; "
              "failed Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUClearAlone; "
              "passed Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/FastFPUCheckedAlone; "
              "skipped Boxes/OneCheckBoxOnWin98.ShowsAndStoresItsOwnField/UseMipmapsClearAlone; ",
              ends);
}

TEST(KitOutput, AProgramThatEndsInACaseLeavesItRunning)
{
    KitTally tally = ReadOutput("[==========] Running 2 tests from 1 test suite.\n"
                                "[----------] 2 tests from SheetOnWin98\n"
                                "[ RUN      ] SheetOnWin98.OpensOnItsLastPage\n"
                                "[       OK ] SheetOnWin98.OpensOnItsLastPage (812 ms)\n"
                                "[ RUN      ] SheetOnWin98.AppliesTheChoice\n");
    EXPECT_EQ(1, tally.Passed);
    EXPECT_EQ(0, tally.Failed);
    // The reader only leaves the case marked as running and does not count it as failed. RunGroup
    // does that afterwards, using Current for the name and the part: here 1 passed and 1 failed
    // would make up the 2 cases, with none left as never started.
    EXPECT_TRUE(tally.Running);
    EXPECT_STREQ("SheetOnWin98.AppliesTheChoice", tally.Current);
}

// What a run on Windows 95 made of its plan's two parts, the suites of 95
// (1 case in the lists) and those of 98 (82 in the lists).
struct Windows95Run {
    const char *What;
    // Planned counts come from the lists, the others from the run. NotReached and Broken belong to
    // the run as a whole, not to a part.
    int Planned95, Passed95, Planned98, Passed98, Failed98, Skipped98, NotReached, Broken;
    int Verdict;
};

// Keeps the sums in step with the parts, as RunGroup does. For "a case failed" the part of 98
// becomes {82, 81, 1, 0}, with 82 passed and 1 failed overall. The braces depend on the field
// order planned, passed, failed, skipped.
static KitTotals TotalsOf(const Windows95Run &run)
{
    KitTotals totals;
    memset(&totals, 0, sizeof totals);
    totals.Parts[KitWin95] = {run.Planned95, run.Passed95, 0, 0};
    totals.Parts[KitWin98] = {run.Planned98, run.Passed98, run.Failed98, run.Skipped98};
    totals.Passed = run.Passed95 + run.Passed98;
    totals.Failed = run.Failed98;
    totals.Skipped = run.Skipped98;
    totals.NotReached = run.NotReached;
    totals.Broken = run.Broken;
    return totals;
}

// Failure outranks the other verdicts: with nothing run, a broken group turns KitNothingRan into
// KitFailed. A part that was planned but ran no case gives KitIncomplete, whereas one that stopped
// after 40 of 82, with 42 not reached, gives KitFailed. A skipped case counts as run. The row with
// 30 cases plans 31 in all, which must fall below the plan's LeastCases, while the full 83 must
// reach it.
TEST(KitVerdict, PassedOnlyWhenEveryPlannedPartRanWholeAndNothingFailed)
{
    const KitVersionPlan *plan = KitPlanFor(KitWin95);
    const unsigned parts = KitPlannedParts(plan, 0);
    const Windows95Run cases[] = {
        // planned/passed 95, planned/passed/failed/skipped 98, not reached, broken
        {"the whole plan passed", 1, 1, 82, 82, 0, 0, 0, 0, KitPassed},
        {"a case skipped, the rest passed", 1, 1, 82, 81, 0, 1, 0, 0, KitPassed},
        {"a case failed", 1, 1, 82, 81, 1, 0, 0, 0, KitFailed},
        {"cases never started", 1, 1, 82, 40, 0, 0, 42, 0, KitFailed},
        {"a group broke", 1, 1, 82, 82, 0, 0, 0, 1, KitFailed},
        {"the lists give the suites of 98 no case, 95's one passed", 1, 1, 0, 0, 0, 0, 0, 0, KitFailed},
        {"the lists plan fewer cases than the plan expects", 1, 1, 30, 30, 0, 0, 0, 0, KitFailed},
        {"the suites of 98 could not load here, 95's one passed", 1, 1, 82, 0, 0, 0, 0, 0, KitIncomplete},
        {"nothing could load here", 1, 0, 82, 0, 0, 0, 0, 0, KitNothingRan},
        {"nothing could load, and a group broke", 1, 0, 82, 0, 0, 0, 0, 1, KitFailed},
    };
    for (const auto &c : cases) {
        KitTotals totals = TotalsOf(c);
        EXPECT_EQ(c.Verdict, KitVerdict(plan, parts, &totals)) << c.What;
    }
    // The end-to-end runs are planned with /SCRATCH-MACHINE only.
    KitTotals whole = TotalsOf(cases[0]);
    // The totals that passed above fail here, because the added part has a planned count of 0.
    EXPECT_EQ(KitFailed, KitVerdict(plan, KitPlannedParts(plan, 1), &whole)) << "no end-to-end case in the lists";
}

TEST(KitVerdict, TheRefusalIsAPartOfTheNT4PlanLikeAnyOther)
{
    const KitVersionPlan *plan = KitPlanFor(KitNT4);
    const unsigned parts = KitPlannedParts(plan, 0);
    KitTotals totals;
    memset(&totals, 0, sizeof totals);
    // The plan's least count for NT 4 must not exceed the 3 cases planned here and in the next
    // lines, or the first verdict could not be KitPassed.
    totals.Parts[KitNT4] = {1, 1, 0, 0};
    totals.Parts[KitPartRefusal] = {2, 2, 0, 0};
    totals.Passed = 3;
    EXPECT_EQ(KitPassed, KitVerdict(plan, parts, &totals));
    totals.Parts[KitPartRefusal] = {2, 1, 1, 0};
    totals.Passed = 2;
    totals.Failed = 1;
    EXPECT_EQ(KitFailed, KitVerdict(plan, parts, &totals)) << "a case of the refusal failed";
    // The totals are reused, so the failure of the step before has to be cleared, or it would
    // decide this verdict too.
    totals.Failed = 0;
    // One case planned and none run, with NotReached still 0, is how a group whose imports are
    // lacking looks. The refusal's 2 passes keep the verdict from being KitNothingRan, but cannot
    // make it KitPassed.
    totals.Parts[KitNT4] = {1, 0, 0, 0};
    totals.Parts[KitPartRefusal] = {2, 2, 0, 0};
    totals.Passed = 2;
    EXPECT_EQ(KitIncomplete, KitVerdict(plan, parts, &totals)) << "NT 4's suites could not load there";
}

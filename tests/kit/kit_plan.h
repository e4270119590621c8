/* What the test kit runs on each Windows version and what it leaves out
 * and why, and how it reads a suite's output: the decisions of KSTKIT.EXE
 * that need nothing of Win32, so that they also build natively for their
 * tests. */
#ifndef KIT_PLAN_H
#define KIT_PLAN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The Windows versions the kit tells apart, numbered as "KSTKIT version"
 * gives them in its exit code. */
enum {
    KitWindowsUnknown = 0,
    KitWin95 = 1,
    KitWin98 = 2,
    KitWinMe = 3,
    KitNT4 = 4,
    KitWin2000 = 5,
    KitWinXP = 6,
    KitWindowsLater = 7
};

/* The parts of a plan, which RESULTS.TXT counts one by one: the suites
 * written for one Windows version (numbered as that version above), the
 * end-to-end runs, and the program's refusal of the Windows it runs on,
 * which KSTKIT itself starts Kestrune.exe for. */
enum {
    KitPartEndToEnd = KitWindowsLater + 1,
    KitPartRefusal,
    KitPartCount
};

/* What the kit does on one Windows version. */
typedef struct {
    int Windows;
    /* The versions whose suites run here, as bits (1 << KitWin98, ...). */
    unsigned SuitesOf;
    /* What the suites are told of the Windows they run on, where it is not
     * the one they were written for (KESTRUNE_TEST_WINDOWS), or NULL. */
    const char *TellSuites;
    /* Whether a unit suite that cannot load here is a fault of the kit:
     * on 2000 and later everything they import is there, while Windows
     * 9x and NT 4 lack RegOverridePredefKey, which keeps a suite's
     * registry apart, and functions of the toolchain's threads library. */
    int MustLoad;
    /* Whether the program refuses this Windows, by design: KSTKIT then
     * starts Kestrune.exe to see that refusal. */
    int RunsRefusal;
    /* The fewest cases the plan runs here without /SCRATCH-MACHINE, as the
     * kit's lists of cases stood when it was built: lists that plan fewer
     * have lost cases, and the kit is not whole. */
    int LeastCases;
    /* A line for RESULTS.TXT, or NULL. */
    const char *Note;
} KitVersionPlan;

/* A group of cases: one test program and what decides which of its cases
 * run. */
typedef struct {
    const char *Title;
    /* The program's cases, one per line, as the build listed them. */
    const char *Listing;
    const char *Program;
    /* The programs and libraries its cases start or load, NULL-ended. */
    const char *const *Needs;
    /* Whether the Windows version and the default rules choose its cases;
     * otherwise every case runs. */
    int ByVersion;
    /* Why it runs only with /SCRATCH-MACHINE, or NULL. */
    const char *ScratchOnly;
} KitGroup;

/* A reason to leave cases out, and the cases (a GoogleTest filter's
 * positive patterns). */
typedef struct {
    const char *Patterns;
    const char *Reason;
} KitRule;

/* Where a case stands: it runs, or is left out for one of these. */
enum {
    KitRuns = -1,
    KitOtherWindows = 0,   /* written for another Windows version */
    KitNeedsScratch = 1    /* the group runs only with /SCRATCH-MACHINE */
    /* 2 + i: the default rule KitDefaultRules[i] */
};

extern const KitGroup KitGroups[];
extern const size_t KitGroupCount;
extern const KitRule KitDefaultRules[];
extern const size_t KitDefaultRuleCount;

/* The plan for a Windows version (those later than XP get XP's, the
 * unknown none: NULL). */
const KitVersionPlan *KitPlanFor(int windows);
/* "Windows 98" and so on. */
const char *KitWindowsName(int windows);
/* The parts the plan runs, as bits (1 << KitWin98, 1 << KitPartRefusal,
 * ...): the suites of each version it runs, the program's refusal where
 * the plan runs it, and the end-to-end runs with /SCRATCH-MACHINE. */
unsigned KitPlannedParts(const KitVersionPlan *plan, int scratch);
/* The part a case of the group belongs to. */
int KitPartOf(const KitGroup *group, const char *name);
/* "the suites of Windows 98", "the end-to-end runs", ... */
const char *KitPartTitle(int part);

/* Whether name matches one of the ':'-separated patterns (with * and ?),
 * as GoogleTest matches a filter's positive part. */
int KitMatchesPatterns(const char *name, const char *patterns);
/* Whether GoogleTest's --gtest_filter=filter runs the case name. */
int KitFilterRuns(const char *filter, const char *name);
/* KitRuns, KitOtherWindows, KitNeedsScratch or 2 + a default rule's
 * index, for a case of the group. */
int KitClassify(const KitVersionPlan *plan, const KitGroup *group, int scratch, const char *name);
/* The GoogleTest filter that runs what KitClassify says runs; 0 when it
 * does not fit into size. */
int KitFilterFor(const KitVersionPlan *plan, const KitGroup *group, int scratch, char *filter, size_t size);

/* What a suite's output has shown so far, line by line. */
typedef struct {
    int Passed, Failed, Skipped;
    /* The case that started and has not ended yet, if Running. */
    int Running;
    char Current[256];
    /* The case whose end the last line told. */
    char Ended[256];
    /* The test suite being run, and its cases' ends so far. */
    char Suite[256];
    int SuiteCases, SuitePassed, SuiteFailed, SuiteSkipped;
    /* GoogleTest's closing lines have begun: nothing after them counts. */
    int Finished;
} KitTally;

enum { KitLineOther, KitLineSuiteStart, KitLineSuiteEnd, KitLinePassed, KitLineFailed, KitLineSkipped };
/* Takes one line of GoogleTest's output (without its line end) into the
 * tally; says whether a test suite started or ended with it, or a case
 * ended, and how (the case is then in Ended). */
int KitReadLine(KitTally *tally, const char *line);

/* What became of one part of the plan. */
typedef struct {
    /* The cases of the kit's lists that the plan runs in this part. */
    int Planned;
    int Passed, Failed, Skipped;
} KitPartCounts;

/* The counts of a whole run. */
typedef struct {
    int Passed, Failed, Skipped;
    /* Cases to run that never started: a program that ended early. */
    int NotReached;
    int LeftOut;
    /* Groups that should have run here and could not: a program that did
     * not load where it must, a listing missing, a program that failed
     * without a failed case. */
    int Broken;
    KitPartCounts Parts[KitPartCount];
} KitTotals;

enum { KitPassed = 0, KitFailed = 1, KitNothingRan = 2, KitIncomplete = 3 };
/* PASSED needs every planned part to have run whole (each of its planned
 * cases passed or skipped) and nothing failed. A case that failed or never
 * started, a group that broke, a planned part that the lists give no case
 * and lists that plan fewer cases than the plan expects are FAILED; no
 * case passed is KitNothingRan; a part that this Windows could not load,
 * where that is no fault of the kit, leaves the run KitIncomplete. */
int KitVerdict(const KitVersionPlan *plan, unsigned parts, const KitTotals *totals);

#ifdef __cplusplus
}
#endif

#endif

/* The test kit's plan: which suites run on which Windows, what stays out
 * and why, and the reading of GoogleTest's output into counts. */
#include "kit_plan.h"

#include <string.h>

#define BIT(n) (1u << (n))

/* The suites of each Windows version, by the end of their names; the rest
 * are those of XP. */
static const struct {
    int Windows;
    const char *Patterns;
} SuiteVersions[] = {
    {KitWin95, "*OnWin95.*:*OnWin95/*"},
    {KitWin98, "*OnWin98.*:*OnWin98/*"},
    {KitNT4, "*OnNT4.*:*OnNT4/*"},
    {KitWin2000, "*OnWin2k.*:*OnWin2k/*"},
};

/* Windows 95 and Me run the suites of 98, and 2000 those of XP: the
 * program takes each for the other, and the suites expect the version they
 * are told. The least counts stand about a tenth below what the lists
 * planned when they were set (NT 4's at all three), so that a case more
 * or less does not trip them; a part left without any case fails apart
 * from them. */
static const KitVersionPlan Plans[] = {
    {KitWin95, BIT(KitWin95) | BIT(KitWin98), "win95", 0, 0, 75,
     "Windows 95 runs its own suites and those of Windows 98, expecting version 4.0."},
    {KitWin98, BIT(KitWin98), NULL, 0, 0, 75, NULL},
    {KitWinMe, BIT(KitWin98), "winme", 0, 0, 75, "Windows Me runs the suites of Windows 98, expecting version 4.90."},
    {KitNT4, BIT(KitNT4), NULL, 0, 1, 3,
     "Kestrune.exe refuses Windows NT 4, by design: the kit runs that refusal (Kestrune.exe started as a "
     "script and as a user would start it) and the suites of NT 4."},
    {KitWin2000, BIT(KitWin2000) | BIT(KitWinXP), "win2k", 1, 0, 200,
     "Windows 2000 runs its own suites and those of XP, expecting version 5.0."},
    {KitWinXP, BIT(KitWinXP), NULL, 1, 0, 200, NULL},
    {KitWindowsLater, BIT(KitWinXP), NULL, 1, 0, 200, "The suites know Windows 95 to XP: those of XP run."},
};

static const char *const WindowsNames[] = {
    "an unknown Windows", "Windows 95", "Windows 98", "Windows Me", "Windows NT 4 or older",
    "Windows 2000", "Windows XP", "a Windows later than XP",
};

/* Every file of the kit that the group's cases start or load. */
static const char *const UnitNeeds[] = {
    "TESTS\\kst_probe.exe",       "TESTS\\kst_probe_win95.exe", "TESTS\\kst_probe_win98.exe",
    "TESTS\\kst_probe_nt40.exe",  "TESTS\\kst_probe_win2k.exe", "TESTS\\kst_dll_user.exe",
    "TESTS\\kst_recorder.exe",    "TESTS\\kst_exports.exe",     "TESTS\\fake_d3d8.dll",
    "TESTS\\fake_d3d9.dll",       "TESTS\\notepad_standin\\notepad.exe", NULL,
};
static const char *const EndToEndNeeds[] = {
    "Kestrune.exe",
    "TESTS\\kst_probe.exe",
    "TESTS\\kst_recorder.exe",
    "TESTS\\fake_d3d8.dll",
    "TESTS\\fake_d3d9.dll",
    "TESTS\\system_dll_standin.dll",
    "TESTS\\ddraw_without_DirectDrawCreate.dll",
    "TESTS\\ddraw_without_DirectDrawCreateEx.dll",
    "TESTS\\ddraw_without_DirectDrawEnumerateA.dll",
    NULL,
};

const KitGroup KitGroups[] = {
    {"the unit suites", "TESTS\\kestrune_tests.lst", "TESTS\\kestrune_tests.exe", UnitNeeds, 1, NULL},
    {"the end-to-end runs", "TESTS\\kestrune_e2e.lst", "TESTS\\kestrune_e2e.exe", EndToEndNeeds, 0,
     "they start Kestrune.exe against the machine itself: they write the product's keys in "
     "HKEY_LOCAL_MACHINE, put files into the Windows folder and its SYSTEM or SYSTEM32 folder and "
     "delete WINDOWS\\SYSTEM\\opengl32.dll (RUNTESTS /SCRATCH-MACHINE, on a throw-away machine only)"},
};
const size_t KitGroupCount = sizeof KitGroups / sizeof KitGroups[0];

/* Left out of the unit suites unless /SCRATCH-MACHINE is given. */
const KitRule KitDefaultRules[] = {
    {"RealDirectX*", "they expect the devices that Wine's DirectX reports; a real graphics card lists others"},
    {"DllSwitchWithHelperTest.*:FileFaultsWithHelper.*:HelperStandInTest.*",
     "they talk to the stand-in for the helper driver OVHELP, a driver that only Wine loads"},
    {"SheetProcess.*:AppPathsAtStartUp.BuiltFromTheWindowsDirectoryOnWindows98AndXP",
     "they start programs with another Windows version or without some DLLs through Wine's "
     "per-program settings (Software\\Wine\\AppDefaults), which Windows ignores and which would stay "
     "in the user's registry"},
    {"*.DestinationHeldByAnotherProcessIsKept",
     "it lets a helper load a DLL through Wine's DLL overrides, written under Software\\Wine in the "
     "user's registry"},
    {"*FaultWalkOn*:*FaultCasesOn*",
     "they run the whole program hundreds of times over, each platform call failed in turn, for minutes "
     "on end; those of XP also talk to the stand-in for the helper driver OVHELP, a driver that only Wine "
     "loads"},
    {"PageLabels.*",
     "it starts programs at 96 and 120 DPI through the user's Control Panel\\Desktop (LogPixels), which "
     "Wine reads as each program starts; Windows sets the DPI for the whole machine, and a new one only "
     "after a restart"},
};
const size_t KitDefaultRuleCount = sizeof KitDefaultRules / sizeof KitDefaultRules[0];

const KitVersionPlan *KitPlanFor(int windows)
{
    size_t i;
    for (i = 0; i < sizeof Plans / sizeof Plans[0]; ++i) {
        if (Plans[i].Windows == windows)
            return &Plans[i];
    }
    return NULL;
}

const char *KitWindowsName(int windows)
{
    return windows >= 0 && windows <= KitWindowsLater ? WindowsNames[windows] : WindowsNames[0];
}

static const char *const PartTitles[] = {
    "the suites of no Windows",  "the suites of Windows 95", "the suites of Windows 98",
    "the suites of Windows Me",  "the suites of Windows NT 4", "the suites of Windows 2000",
    "the suites of Windows XP",  "the suites of a later Windows", "the end-to-end runs",
    "the program's refusal of this Windows, by design",
};

unsigned KitPlannedParts(const KitVersionPlan *plan, int scratch)
{
    return plan->SuitesOf | (plan->RunsRefusal ? BIT(KitPartRefusal) : 0) | (scratch ? BIT(KitPartEndToEnd) : 0);
}

const char *KitPartTitle(int part)
{
    return part >= 0 && part < KitPartCount ? PartTitles[part] : PartTitles[0];
}

/* GoogleTest's pattern: * any run of characters, ? one. */
static int MatchesPattern(const char *name, const char *pattern, const char *end)
{
    if (pattern == end)
        return *name == '\0';
    if (*pattern == '*')
        return MatchesPattern(name, pattern + 1, end) || (*name && MatchesPattern(name + 1, pattern, end));
    if (*name == '\0')
        return 0;
    return (*pattern == '?' || *pattern == *name) && MatchesPattern(name + 1, pattern + 1, end);
}

/* One of the ':'-separated patterns between patterns and end. */
static int MatchesAny(const char *name, const char *patterns, const char *end)
{
    while (patterns < end) {
        const char *stop = memchr(patterns, ':', (size_t)(end - patterns));
        if (!stop)
            stop = end;
        if (MatchesPattern(name, patterns, stop))
            return 1;
        patterns = stop + 1;
    }
    return 0;
}

int KitMatchesPatterns(const char *name, const char *patterns)
{
    return MatchesAny(name, patterns, patterns + strlen(patterns));
}

int KitFilterRuns(const char *filter, const char *name)
{
    const char *dash = strchr(filter, '-');
    const char *end = dash ? dash : filter + strlen(filter);
    int positive = end == filter ? 1 : MatchesAny(name, filter, end);
    return positive && !(dash && KitMatchesPatterns(name, dash + 1));
}

/* The Windows version a case's suite was written for. */
static int WrittenFor(const char *name)
{
    size_t i;
    for (i = 0; i < sizeof SuiteVersions / sizeof SuiteVersions[0]; ++i) {
        if (KitMatchesPatterns(name, SuiteVersions[i].Patterns))
            return SuiteVersions[i].Windows;
    }
    return KitWinXP;
}

int KitPartOf(const KitGroup *group, const char *name)
{
    return group->ByVersion ? WrittenFor(name) : KitPartEndToEnd;
}

int KitClassify(const KitVersionPlan *plan, const KitGroup *group, int scratch, const char *name)
{
    size_t i;
    if (group->ScratchOnly && !scratch)
        return KitNeedsScratch;
    if (!group->ByVersion)
        return KitRuns;
    if (!(plan->SuitesOf & BIT(WrittenFor(name))))
        return KitOtherWindows;
    for (i = 0; !scratch && i < KitDefaultRuleCount; ++i) {
        if (KitMatchesPatterns(name, KitDefaultRules[i].Patterns))
            return 2 + (int)i;
    }
    return KitRuns;
}

/* Appends text, and a ':' before it unless it starts the part. */
static int Append(char *filter, size_t size, size_t *used, const char *text, int *first)
{
    size_t length = strlen(text) + (*first ? 0 : 1);
    if (*used + length >= size)
        return 0;
    if (!*first)
        filter[(*used)++] = ':';
    memcpy(filter + *used, text, strlen(text) + 1);
    *used += strlen(text);
    *first = 0;
    return 1;
}

int KitFilterFor(const KitVersionPlan *plan, const KitGroup *group, int scratch, char *filter, size_t size)
{
    size_t used = 0, i;
    int first = 1, ok = 1;
    /* XP's suites are all but the others': then the others go after the
     * '-', and the positive part is everything. */
    int everything = (plan->SuitesOf & BIT(KitWinXP)) != 0;
    if (size == 0)
        return 0;
    filter[0] = '\0';
    if (!group->ByVersion)
        return Append(filter, size, &used, "*", &first);
    for (i = 0; !everything && i < sizeof SuiteVersions / sizeof SuiteVersions[0]; ++i) {
        if (plan->SuitesOf & BIT(SuiteVersions[i].Windows))
            ok = ok && Append(filter, size, &used, SuiteVersions[i].Patterns, &first);
    }
    if (everything)
        ok = ok && Append(filter, size, &used, "*", &first);
    first = 1;
    ok = ok && Append(filter, size, &used, "-", &first);
    first = 1;
    for (i = 0; everything && i < sizeof SuiteVersions / sizeof SuiteVersions[0]; ++i) {
        if (!(plan->SuitesOf & BIT(SuiteVersions[i].Windows)))
            ok = ok && Append(filter, size, &used, SuiteVersions[i].Patterns, &first);
    }
    for (i = 0; !scratch && i < KitDefaultRuleCount; ++i)
        ok = ok && Append(filter, size, &used, KitDefaultRules[i].Patterns, &first);
    return ok; /* a '-' with nothing after it leaves nothing out */
}

/* The name that follows a result tag: up to ", where GetParam()" or the
 * " (N ms)" at its end. */
static void CopyName(char *to, size_t size, const char *from)
{
    size_t length = strcspn(from, " ,");
    if (length >= size)
        length = size - 1;
    memcpy(to, from, length);
    to[length] = '\0';
}

static int StartsWith(const char *text, const char *start)
{
    return strncmp(text, start, strlen(start)) == 0;
}

/* The suite's name in "N tests from NAME" (or "1 test from NAME"), or
 * NULL for another line. */
static const char *SuiteName(const char *text, int *cases)
{
    int count = 0;
    if (*text < '0' || *text > '9')
        return NULL;
    while (*text >= '0' && *text <= '9')
        count = count * 10 + (*text++ - '0');
    if (StartsWith(text, " tests from "))
        text += 12;
    else if (StartsWith(text, " test from "))
        text += 11;
    else
        return NULL;
    *cases = count;
    return text;
}

int KitReadLine(KitTally *tally, const char *line)
{
    int cases = 0;
    const char *name;
    if (tally->Finished)
        return KitLineOther;
    if (StartsWith(line, "[==========] ") && strstr(line, " ran.")) {
        tally->Finished = 1;
        return KitLineOther;
    }
    if (StartsWith(line, "[ RUN      ] ")) {
        tally->Running = 1;
        CopyName(tally->Current, sizeof tally->Current, line + 13);
        return KitLineOther;
    }
    if (StartsWith(line, "[       OK ] ") || StartsWith(line, "[  FAILED  ] ") || StartsWith(line, "[  SKIPPED ] ")) {
        int *total = line[3] == 'F' ? &tally->Failed : line[3] == 'S' ? &tally->Skipped : &tally->Passed;
        int *suite = line[3] == 'F' ? &tally->SuiteFailed : line[3] == 'S' ? &tally->SuiteSkipped : &tally->SuitePassed;
        ++*total;
        ++*suite;
        tally->Running = 0;
        CopyName(tally->Ended, sizeof tally->Ended, line + 13);
        return line[3] == 'F' ? KitLineFailed : line[3] == 'S' ? KitLineSkipped : KitLinePassed;
    }
    if (StartsWith(line, "[----------] ") && (name = SuiteName(line + 13, &cases)) != NULL) {
        if (strstr(name, " ms total)")) {
            CopyName(tally->Suite, sizeof tally->Suite, name);
            return KitLineSuiteEnd;
        }
        CopyName(tally->Suite, sizeof tally->Suite, name);
        tally->SuiteCases = cases;
        tally->SuitePassed = tally->SuiteFailed = tally->SuiteSkipped = 0;
        return KitLineSuiteStart;
    }
    return KitLineOther;
}

int KitVerdict(const KitVersionPlan *plan, unsigned parts, const KitTotals *totals)
{
    int part, planned = 0, whole = 1;
    for (part = 0; part < KitPartCount; ++part) {
        const KitPartCounts *counts = &totals->Parts[part];
        if (!(parts & BIT(part)))
            continue;
        /* A part that the lists give no case has lost them all. */
        if (counts->Planned == 0)
            return KitFailed;
        planned += counts->Planned;
        whole = whole && counts->Passed + counts->Skipped == counts->Planned;
    }
    if (totals->Failed || totals->NotReached || totals->Broken || planned < plan->LeastCases)
        return KitFailed;
    if (!totals->Passed)
        return KitNothingRan;
    return whole ? KitPassed : KitIncomplete;
}

/* KSTKIT.EXE, the test kit's runner, which RUNTESTS.BAT starts. A batch
 * file under COMMAND.COM can neither tell Windows 98 from Me, nor look
 * into a program, nor count, so this small program does the work; it runs
 * on every Windows from 95 on (the same few KERNEL32, ADVAPI32 and msvcrt
 * functions as the program under test):
 *
 *   KSTKIT run [/SCRATCH-MACHINE]
 *                             runs the suites of this machine's Windows
 *                             (kit_plan.c says which, and what stays out
 *                             and why), and on a Windows that the program
 *                             refuses, that refusal; writes RESULTS.TXT:
 *                             what was left out, each suite's output, the
 *                             counts of each part of the plan and the
 *                             verdict; prints a line as each suite starts
 *                             and ends. Exit code 0 when it passed, 1 when
 *                             it failed, 2 when no case ran, 3 when a part
 *                             of the plan could not run on this Windows
 *   KSTKIT version            prints the Windows version; exit code 1 = 95,
 *                             2 = 98, 3 = Me, 4 = NT 4 or older, 5 = 2000,
 *                             6 = XP (and Server 2003), 7 = anything later
 *   KSTKIT loads FILE...      whether each program can load here: every
 *                             function its import table names is looked up
 *                             in this machine's own DLLs; prints what is
 *                             missing, exit code 0 when nothing is, 1 when
 *                             something is, 2 when a file cannot be read as
 *                             a program, 3 when a file is not there
 */
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "kit_plan.h"

/* RESULTS.TXT while "run" writes it; the suites' output goes into it too.
 * Without it, what the commands report goes to the console. */
static HANDLE Results = INVALID_HANDLE_VALUE;

static void WriteLine(HANDLE file, const char *format, va_list arguments)
{
    char line[1024];
    DWORD done;
    int length = _vsnprintf(line, sizeof line - 2, format, arguments);
    /* msvcrt leaves a line cut short without its terminator. */
    if (length < 0 || length > (int)sizeof line - 3)
        length = (int)sizeof line - 3;
    line[length++] = '\r';
    line[length++] = '\n';
    WriteFile(file, line, (DWORD)length, &done, NULL);
}

/* A line of the report: into RESULTS.TXT, or onto the console. */
static void Report(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    if (Results != INVALID_HANDLE_VALUE) {
        WriteLine(Results, format, arguments);
    } else {
        vfprintf(stdout, format, arguments);
        fputs("\n", stdout);
    }
    va_end(arguments);
}

/* A line on the console, at once: the tester watches these. */
static void Say(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stdout, format, arguments);
    fputs("\n", stdout);
    fflush(stdout);
    va_end(arguments);
}

/* The running Windows as the kit numbers it (kit_plan.h), and its
 * description with the version numbers. */
static int DetectWindows(char *text, size_t size)
{
    OSVERSIONINFOA info;
    int code;
    memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) {
        _snprintf(text, size, "unknown (GetVersionExA failed)");
        text[size - 1] = '\0';
        return KitWindowsUnknown;
    }
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        code = info.dwMinorVersion >= 90 ? KitWinMe : info.dwMinorVersion >= 10 ? KitWin98 : KitWin95;
    else if (info.dwMajorVersion < 5)
        code = KitNT4;
    else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
        code = KitWin2000;
    else if (info.dwMajorVersion == 5)
        code = KitWinXP;
    else
        code = KitWindowsLater;
    /* 9x keeps the build number in the low word only. */
    _snprintf(text, size, "%s (%lu.%lu.%lu %s)", KitWindowsName(code), info.dwMajorVersion, info.dwMinorVersion,
              info.dwBuildNumber & 0xFFFF, info.szCSDVersion);
    text[size - 1] = '\0';
    return code;
}

static int ShowVersion(void)
{
    char text[256];
    int code = DetectWindows(text, sizeof text);
    printf("Windows version: %s\n", text);
    return code;
}

/* The whole file in memory with a terminator after it, or NULL. */
static BYTE *ReadWholeFile(const char *path, DWORD *size)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BYTE *data;
    DWORD done = 0;
    if (file == INVALID_HANDLE_VALUE)
        return NULL;
    *size = GetFileSize(file, NULL);
    data = *size == 0xFFFFFFFF ? NULL : (BYTE *)HeapAlloc(GetProcessHeap(), 0, *size + 1);
    if (data && (!ReadFile(file, data, *size, &done, NULL) || done != *size)) {
        HeapFree(GetProcessHeap(), 0, data);
        data = NULL;
    }
    if (data)
        data[*size] = 0;
    CloseHandle(file);
    return data;
}

/* The file offset of a relative virtual address, or 0 when no section
 * holds it. */
static DWORD OffsetOf(const IMAGE_NT_HEADERS32 *nt, DWORD rva)
{
    const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    WORD i;
    for (i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        DWORD extent = section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
        if (rva >= section->VirtualAddress && rva - section->VirtualAddress < extent &&
            rva - section->VirtualAddress < section->SizeOfRawData)
            return section->PointerToRawData + (rva - section->VirtualAddress);
    }
    return 0;
}

/* A NUL-terminated string at rva inside the image's bytes, or NULL. */
static const char *StringAt(const BYTE *data, DWORD size, const IMAGE_NT_HEADERS32 *nt, DWORD rva)
{
    DWORD offset = OffsetOf(nt, rva);
    DWORD end = offset;
    if (offset == 0)
        return NULL;
    while (end < size && data[end])
        ++end;
    return end < size ? (const char *)data + offset : NULL;
}

/* Whether path is not there at all (rather than there and unreadable). */
static int IsMissing(const char *path)
{
    DWORD error;
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return 0;
    error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

/* Whether every file of the list is there; names each one that is not,
 * on the console and in RESULTS.TXT. A file missing from the kit is told
 * apart from one that this Windows cannot load: the remedy differs. */
static int AllThere(int count, const char *const *paths)
{
    int there = 1, i;
    for (i = 0; i < count; ++i) {
        if (IsMissing(paths[i])) {
            Report("%s is missing: unpack the kit again", paths[i]);
            Say("RUNTESTS: %s is missing: unpack the kit again", paths[i]);
            there = 0;
        }
    }
    return there;
}

/* Prints each import of path that this machine lacks; returns how many
 * there are, -1 when the file is not a 32-bit image that can be read, -2
 * when it is not there. */
static int CountMissingImports(const char *path)
{
    DWORD size = 0, offset;
    BYTE *data = ReadWholeFile(path, &size);
    const IMAGE_DOS_HEADER *dos = (const IMAGE_DOS_HEADER *)data;
    const IMAGE_NT_HEADERS32 *nt;
    const IMAGE_IMPORT_DESCRIPTOR *import;
    int missing = 0;
    if (!data && IsMissing(path)) {
        Report("%s is missing", path);
        return -2;
    }
    if (!data || size < sizeof *dos || dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
        (DWORD)dos->e_lfanew > size - sizeof *nt) {
        Report("%s: cannot be read as a program", path);
        if (data)
            HeapFree(GetProcessHeap(), 0, data);
        return -1;
    }
    nt = (const IMAGE_NT_HEADERS32 *)(data + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC ||
        (DWORD)dos->e_lfanew + sizeof *nt + nt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER) > size) {
        Report("%s: not a 32-bit Windows program", path);
        HeapFree(GetProcessHeap(), 0, data);
        return -1;
    }
    offset = OffsetOf(nt, nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    for (import = (const IMAGE_IMPORT_DESCRIPTOR *)(data + offset);
         offset && offset + sizeof *import <= size && import->Name; ++import, offset += sizeof *import) {
        const char *dll = StringAt(data, size, nt, import->Name);
        DWORD thunks = OffsetOf(nt, import->OriginalFirstThunk ? import->OriginalFirstThunk : import->FirstThunk);
        HMODULE module = dll ? LoadLibraryA(dll) : NULL;
        if (!module) {
            Report("%s: needs %s, which this machine does not have", path, dll ? dll : "(unreadable name)");
            ++missing;
            continue;
        }
        for (; thunks && thunks + 4 <= size && *(const DWORD *)(data + thunks); thunks += 4) {
            DWORD entry = *(const DWORD *)(data + thunks);
            const char *name = NULL;
            FARPROC found;
            if (entry & IMAGE_ORDINAL_FLAG32) {
                found = GetProcAddress(module, (LPCSTR)(ULONG_PTR)(entry & 0xFFFF));
            } else {
                name = StringAt(data, size, nt, entry + 2); /* past the hint */
                found = name ? GetProcAddress(module, name) : NULL;
            }
            if (!found) {
                if (name)
                    Report("%s: needs %s from %s, which this machine does not have", path, name, dll);
                else
                    Report("%s: needs function %lu from %s, which this machine does not have", path,
                           entry & 0xFFFF, dll);
                ++missing;
            }
        }
        FreeLibrary(module);
    }
    HeapFree(GetProcessHeap(), 0, data);
    return missing;
}

/* 0 when every program can load here, 1 when one lacks an import, 2 when
 * one cannot be read as a program, 3 when one is not there (the worst
 * of them). */
static int CheckLoads(int count, const char *const *paths)
{
    int status = 0, i;
    for (i = 0; i < count; ++i) {
        int missing = CountMissingImports(paths[i]);
        int found = missing == -2 ? 3 : missing < 0 ? 2 : missing > 0 ? 1 : 0;
        if (found > status)
            status = found;
        if (missing == 0)
            Report("%s: everything it imports is here", paths[i]);
    }
    return status;
}

static int RemoveEmptyScratchKey(void)
{
    static const char Scratch[] = "Software\\KestruneTests";
    HKEY key;
    char name[256];
    DWORD values = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Scratch, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    /* Windows 9x deletes a key with everything below it: only an empty key
     * goes, so that a suite's leftover stays for the result file to show. */
    if (RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS ||
        RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, NULL, NULL, NULL, NULL) !=
            ERROR_SUCCESS ||
        values != 0) {
        RegCloseKey(key);
        Report("HKEY_CURRENT_USER\\%s still holds keys or values of a suite: left in place", Scratch);
        return 1;
    }
    RegCloseKey(key);
    return RegDeleteKeyA(HKEY_CURRENT_USER, Scratch) == ERROR_SUCCESS ? 0 : 1;
}

/* A group's list of cases, one name a line. */
typedef struct {
    char *Text;          /* the listing, its lines cut apart */
    const char **Names;
    int Count;
} Listing;

static int ReadListing(const char *path, Listing *listing)
{
    DWORD size = 0, i;
    BYTE *data = ReadWholeFile(path, &size);
    int count = 1, starting = 1;
    memset(listing, 0, sizeof *listing);
    if (!data)
        return 0;
    for (i = 0; i < size; ++i)
        count += data[i] == '\n';
    listing->Names = (const char **)HeapAlloc(GetProcessHeap(), 0, count * sizeof *listing->Names);
    if (!listing->Names) {
        HeapFree(GetProcessHeap(), 0, data);
        return 0;
    }
    /* The names are used in place: each line end becomes a terminator. */
    for (i = 0; i < size; ++i) {
        if (data[i] == '\r' || data[i] == '\n') {
            data[i] = '\0';
            starting = 1;
        } else if (starting && listing->Count < count) {
            listing->Names[listing->Count++] = (const char *)data + i;
            starting = 0;
        }
    }
    listing->Text = (char *)data;
    return 1;
}

static void FreeListing(Listing *listing)
{
    if (listing->Text)
        HeapFree(GetProcessHeap(), 0, listing->Text);
    if (listing->Names)
        HeapFree(GetProcessHeap(), 0, listing->Names);
}

static int WriteFilterFile(const char *path, const char *filter)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    static const char Flag[] = "--gtest_filter=";
    DWORD done = 0, total = 0;
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    /* One line ending in a bare line feed: GoogleTest splits a flag file
     * at line feeds and would keep a carriage return in the filter. */
    WriteFile(file, Flag, sizeof Flag - 1, &done, NULL);
    total += done;
    WriteFile(file, filter, (DWORD)strlen(filter), &done, NULL);
    total += done;
    WriteFile(file, "\n", 1, &done, NULL);
    total += done;
    CloseHandle(file);
    return total == sizeof Flag - 1 + strlen(filter) + 1;
}

/* The lines of RESULTS.TXT that a suite has added since from, each taken
 * into the tally; a test suite's start and end are told on the console. */
typedef struct {
    HANDLE Reader;
    /* The line read so far; what a longer line has beyond it is dropped. */
    char Line[1024];
    size_t Used;
    KitTally Tally;
    /* The group that runs, and the counts of the plan's parts, which each
     * case's end goes to. */
    const KitGroup *Group;
    KitPartCounts *Parts;
} OutputReader;

static void TakeLine(OutputReader *reader)
{
    int kind;
    KitTally *tally = &reader->Tally;
    reader->Line[reader->Used] = '\0';
    if (reader->Used > 0 && reader->Line[reader->Used - 1] == '\r')
        reader->Line[reader->Used - 1] = '\0';
    kind = KitReadLine(tally, reader->Line);
    if (kind == KitLinePassed || kind == KitLineFailed || kind == KitLineSkipped) {
        KitPartCounts *part = &reader->Parts[KitPartOf(reader->Group, tally->Ended)];
        ++*(kind == KitLinePassed ? &part->Passed : kind == KitLineFailed ? &part->Failed : &part->Skipped);
    } else if (kind == KitLineSuiteStart) {
        Say("  %s: %d case%s ...", tally->Suite, tally->SuiteCases, tally->SuiteCases == 1 ? "" : "s");
    } else if (kind == KitLineSuiteEnd) {
        int ended = tally->SuitePassed + tally->SuiteFailed + tally->SuiteSkipped;
        if (tally->SuiteFailed)
            Say("  %s: %d of %d FAILED", tally->Suite, tally->SuiteFailed, ended);
        else if (tally->SuiteSkipped)
            Say("  %s: %d passed, %d skipped", tally->Suite, tally->SuitePassed, tally->SuiteSkipped);
        else
            Say("  %s: %d passed", tally->Suite, tally->SuitePassed);
    }
    reader->Used = 0;
}

static void ReadNewOutput(OutputReader *reader)
{
    char bytes[4096];
    DWORD done, i;
    while (ReadFile(reader->Reader, bytes, sizeof bytes, &done, NULL) && done > 0) {
        for (i = 0; i < done; ++i) {
            if (bytes[i] == '\n')
                TakeLine(reader);
            else if (reader->Used < sizeof reader->Line - 1)
                reader->Line[reader->Used++] = bytes[i];
        }
    }
}

/* Runs a test program of the group with its output appended to
 * RESULTS.TXT and read back as it comes, each case's end counted in its
 * part. 0 when it could not be started. */
static int RunProgram(const KitGroup *group, const char *commandLine, KitPartCounts *parts, KitTally *tally,
                      DWORD *exitCode)
{
    char line[512];
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    OutputReader *reader;
    DWORD from, waited;
    lstrcpynA(line, commandLine, sizeof line);
    from = SetFilePointer(Results, 0, NULL, FILE_CURRENT);
    reader = (OutputReader *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof *reader);
    if (!reader)
        return 0;
    reader->Group = group;
    reader->Parts = parts;
    reader->Reader = CreateFileA("RESULTS.TXT", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                 0, NULL);
    if (reader->Reader == INVALID_HANDLE_VALUE) {
        HeapFree(GetProcessHeap(), 0, reader);
        return 0;
    }
    SetFilePointer(reader->Reader, (LONG)from, NULL, FILE_BEGIN);
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = Results;
    startup.hStdError = Results;
    if (!CreateProcessA(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
        Report("%s: could not be started (error %lu)", commandLine, GetLastError());
        CloseHandle(reader->Reader);
        HeapFree(GetProcessHeap(), 0, reader);
        return 0;
    }
    CloseHandle(process.hThread);
    do {
        waited = WaitForSingleObject(process.hProcess, 250);
        ReadNewOutput(reader);
    } while (waited == WAIT_TIMEOUT);
    if (reader->Used > 0)
        TakeLine(reader);
    if (!GetExitCodeProcess(process.hProcess, exitCode))
        *exitCode = 0xFFFFFFFF;
    CloseHandle(process.hProcess);
    CloseHandle(reader->Reader);
    /* What the program wrote went to the file's end: so do the lines after. */
    SetFilePointer(Results, 0, NULL, FILE_END);
    *tally = reader->Tally;
    HeapFree(GetProcessHeap(), 0, reader);
    return 1;
}

static const char *Plural(int count)
{
    return count == 1 ? "" : "s";
}

static void RunGroup(const KitVersionPlan *plan, const KitGroup *group, int scratch, KitTotals *totals)
{
    static const char FilterFile[] = "TESTS\\KSTRUN.FLG";
    /* The cases left out for each reason of KitClassify, by its number plus
     * one: other Windows versions, /SCRATCH-MACHINE, the default rules. */
    enum { MostReasons = 16 };
    const char *programs[16];
    int reasons[MostReasons];
    int toRun = 0, leftOut = 0, count = 0, loads, i;
    char filter[1024], command[256];
    Listing listing;
    KitTally tally;
    DWORD exitCode = 0;

    Report("");
    Report("=== %s (%s)", group->Title, group->Program);
    if (!AllThere(1, &group->Listing)) {
        ++totals->Broken;
        return;
    }
    if (!ReadListing(group->Listing, &listing)) {
        Report("The list of its cases, %s, cannot be read (error %lu): unpack the kit again.", group->Listing,
               GetLastError());
        Say("RUNTESTS: %s: its list of cases %s cannot be read", group->Title, group->Listing);
        ++totals->Broken;
        return;
    }
    memset(reasons, 0, sizeof reasons);
    for (i = 0; i < listing.Count; ++i) {
        int where = KitClassify(plan, group, scratch, listing.Names[i]);
        if (where == KitRuns) {
            ++toRun;
            ++totals->Parts[KitPartOf(group, listing.Names[i])].Planned;
        } else if (where + 1 < MostReasons) {
            ++reasons[where + 1];
        }
    }
    FreeListing(&listing);
    for (i = 0; i < MostReasons; ++i)
        leftOut += reasons[i];
    if (reasons[KitNeedsScratch + 1])
        Report("Left out: all %d cases, not run without /SCRATCH-MACHINE: %s.", reasons[KitNeedsScratch + 1],
               group->ScratchOnly);
    if (reasons[KitOtherWindows + 1])
        Report("Left out: %d case%s written for other Windows versions (each runs on its own).",
               reasons[KitOtherWindows + 1], Plural(reasons[KitOtherWindows + 1]));
    for (i = 0; i < (int)KitDefaultRuleCount && i + 3 < MostReasons; ++i) {
        if (reasons[i + 3])
            Report("Left out: %d case%s of %s: %s.", reasons[i + 3], Plural(reasons[i + 3]),
                   KitDefaultRules[i].Patterns, KitDefaultRules[i].Reason);
    }
    totals->LeftOut += leftOut;
    if (toRun == 0) {
        Say("RUNTESTS: %s: left out here, %d case%s (RESULTS.TXT says why)", group->Title, leftOut, Plural(leftOut));
        return;
    }

    programs[count++] = group->Program;
    for (i = 0; group->Needs[i] && count < (int)(sizeof programs / sizeof programs[0]); ++i)
        programs[count++] = group->Needs[i];
    if (!AllThere(count, programs)) {
        Report("Left out: the %d case%s it would run: the kit is not whole (above).", toRun, Plural(toRun));
        totals->LeftOut += toRun;
        ++totals->Broken;
        return;
    }
    loads = CheckLoads(count, programs);
    if (loads > 1) {
        Report("Left out: the %d case%s it would run: a file of the kit cannot be read as a program (above): "
               "unpack the kit again.",
               toRun, Plural(toRun));
        Say("RUNTESTS: %s: LEFT OUT, %d cases: a file of the kit is damaged (RESULTS.TXT names it)", group->Title,
            toRun + leftOut);
        totals->LeftOut += toRun;
        ++totals->Broken;
        return;
    }
    if (loads == 1) {
        Report("Left out: the %d case%s it would run: not everything it needs can load on this Windows (above).",
               toRun, Plural(toRun));
        Say("RUNTESTS: %s: LEFT OUT, %d cases: this Windows lacks what they import (RESULTS.TXT names it)", group->Title,
            toRun + leftOut);
        totals->LeftOut += toRun;
        if (plan->MustLoad && group->ByVersion)
            ++totals->Broken;
        return;
    }
    if (!KitFilterFor(plan, group, scratch, filter, sizeof filter) || !WriteFilterFile(FilterFile, filter)) {
        Report("The filter of its cases could not be written to %s.", FilterFile);
        ++totals->Broken;
        return;
    }
    Report("Cases to run: %d, with --gtest_filter=%s", toRun, filter);
    Say("RUNTESTS: %s: %d case%s to run, %d left out", group->Title, toRun, Plural(toRun), leftOut);
    _snprintf(command, sizeof command, "%s --gtest_flagfile=%s", group->Program, FilterFile);
    command[sizeof command - 1] = '\0';
    SetEnvironmentVariableA("KESTRUNE_TEST_WINDOWS", plan->TellSuites);
    if (!RunProgram(group, command, totals->Parts, &tally, &exitCode)) {
        ++totals->Broken;
        DeleteFileA(FilterFile);
        return;
    }
    DeleteFileA(FilterFile);
    Report("");
    if (tally.Running) {
        Report("%s ended during %s (exit code 0x%lX): that case failed.", group->Program, tally.Current, exitCode);
        ++tally.Failed;
        ++totals->Parts[KitPartOf(group, tally.Current)].Failed;
    }
    i = tally.Passed + tally.Failed + tally.Skipped;
    if (i < toRun) {
        Report("%d of the cases to run never started.", toRun - i);
        totals->NotReached += toRun - i;
    } else if (i > toRun) {
        Report("It ran %d cases where its list has %d: the list is not this program's.", i, toRun);
        ++totals->Broken;
    }
    if (exitCode != 0 && tally.Failed == 0 && i == toRun) {
        Report("%s ended with exit code 0x%lX, and yet no case failed.", group->Program, exitCode);
        ++totals->Broken;
    }
    totals->Passed += tally.Passed;
    totals->Failed += tally.Failed;
    totals->Skipped += tally.Skipped;
    if (tally.Failed || i != toRun)
        Say("RUNTESTS: %s: %d passed, %d FAILED, %d never started", group->Title, tally.Passed, tally.Failed,
            toRun > i ? toRun - i : 0);
    else
        Say("RUNTESTS: %s: %d passed%s", group->Title, tally.Passed, tally.Skipped ? ", some skipped" : "");
}

/* The product's saved variant under one root, to tell that a run saved
 * nothing. */
typedef struct {
    LONG Status;
    DWORD Type, Size;
    BYTE Data[64];
} SavedValue;

static void ReadSavedDriver(HKEY root, SavedValue *value)
{
    HKEY key;
    memset(value, 0, sizeof *value);
    value->Size = sizeof value->Data;
    value->Status = RegOpenKeyExA(root, "Software\\Vantrel Software\\Kestrune", 0, KEY_READ, &key);
    if (value->Status != ERROR_SUCCESS)
        return;
    value->Status = RegQueryValueExA(key, "CurrentDriver", NULL, &value->Type, value->Data, &value->Size);
    RegCloseKey(key);
}

static int SameSavedValue(const SavedValue *a, const SavedValue *b)
{
    return a->Status == b->Status && a->Type == b->Type && a->Size == b->Size &&
           memcmp(a->Data, b->Data, a->Size <= sizeof a->Data ? a->Size : sizeof a->Data) == 0;
}

/* A message box of the process on the screen. */
typedef struct {
    DWORD Process;
    HWND Found;
} BoxSearch;

static BOOL CALLBACK FindBox(HWND window, LPARAM data)
{
    BoxSearch *search = (BoxSearch *)data;
    DWORD owner = 0;
    char name[16];
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->Process || !IsWindowVisible(window) || !GetClassNameA(window, name, sizeof name) ||
        strcmp(name, "#32770") != 0)
        return TRUE;
    search->Found = window;
    return FALSE;
}

/* How the program refuses a Windows it does not run on, as a script and
 * as a user see it: every start ends with 1 and saves nothing, a silent
 * switch without a box, a start without switches with the box that names
 * the reason. */
static const struct {
    const char *Name;
    const char *Arguments;
    const char *Caption, *Text; /* the box it shows, or NULL */
} RefusalCases[] = {
    {"KestruneRefusal.ASilentSwitchEndsWith1WithoutABox", "-default", NULL, NULL},
    {"KestruneRefusal.AStartWithoutSwitchesSaysWhyAndEndsWith1", "", "Fatal Error!", "Windows NT not supported"},
};

/* Starts Kestrune.exe with the case's arguments, answers its box with OK,
 * and says in RESULTS.TXT what it did; 1 when that is the refusal. */
static int RunRefusalCase(size_t i)
{
    enum { BoundMs = 30000, StepMs = 100 };
    char line[64], caption[128] = "", text[256] = "";
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    SavedValue machineBefore, userBefore, machineAfter, userAfter;
    DWORD exitCode = 0xFFFFFFFF, waited = 0;
    HWND answered = NULL;
    int boxes = 0, ok = 1;

    _snprintf(line, sizeof line, "Kestrune.exe%s%s", RefusalCases[i].Arguments[0] ? " " : "",
              RefusalCases[i].Arguments);
    line[sizeof line - 1] = '\0';
    Report("[ RUN      ] %s", RefusalCases[i].Name);
    ReadSavedDriver(HKEY_LOCAL_MACHINE, &machineBefore);
    ReadSavedDriver(HKEY_CURRENT_USER, &userBefore);
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    if (!CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        Report("%s could not be started (error %lu)", line, GetLastError());
        Report("[  FAILED  ] %s", RefusalCases[i].Name);
        return 0;
    }
    CloseHandle(process.hThread);
    while (WaitForSingleObject(process.hProcess, StepMs) == WAIT_TIMEOUT && (waited += StepMs) < BoundMs) {
        BoxSearch search;
        search.Process = process.dwProcessId;
        search.Found = NULL;
        EnumWindows(FindBox, (LPARAM)&search);
        /* A box answered stays on the screen until its loop takes the OK. */
        if (!search.Found || search.Found == answered)
            continue;
        ++boxes;
        GetWindowTextA(search.Found, caption, sizeof caption);
        /* A message box's text is its static control 0xFFFF. */
        GetDlgItemTextA(search.Found, 0xFFFF, text, sizeof text);
        Report("%s shows the box \"%s\": \"%s\"; KSTKIT presses OK", line, caption, text);
        PostMessageA(search.Found, WM_COMMAND, IDOK, 0);
        answered = search.Found;
    }
    if (waited >= BoundMs) {
        Report("%s did not end within %d seconds: ended", line, BoundMs / 1000);
        TerminateProcess(process.hProcess, 255);
        WaitForSingleObject(process.hProcess, 5000);
        ok = 0;
    }
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    ReadSavedDriver(HKEY_LOCAL_MACHINE, &machineAfter);
    ReadSavedDriver(HKEY_CURRENT_USER, &userAfter);
    Report("%s ended with exit code %lu", line, exitCode);
    if (exitCode != 1) {
        Report("It should end with 1.");
        ok = 0;
    }
    if (RefusalCases[i].Caption &&
        (boxes != 1 || strcmp(caption, RefusalCases[i].Caption) != 0 || strcmp(text, RefusalCases[i].Text) != 0)) {
        Report("It should show one box, \"%s\": \"%s\".", RefusalCases[i].Caption, RefusalCases[i].Text);
        ok = 0;
    } else if (!RefusalCases[i].Caption && boxes != 0) {
        Report("A silent switch should show no box.");
        ok = 0;
    }
    if (!SameSavedValue(&machineBefore, &machineAfter) || !SameSavedValue(&userBefore, &userAfter)) {
        Report("It changed the saved CurrentDriver under Software\\Vantrel Software\\Kestrune.");
        ok = 0;
    }
    Report("%s %s", ok ? "[       OK ]" : "[  FAILED  ]", RefusalCases[i].Name);
    return ok;
}

static void RunRefusal(KitTotals *totals)
{
    static const char *const Program[] = {"Kestrune.exe"};
    const size_t count = sizeof RefusalCases / sizeof RefusalCases[0];
    KitPartCounts *part = &totals->Parts[KitPartRefusal];
    size_t i;

    Report("");
    Report("=== %s (Kestrune.exe)", KitPartTitle(KitPartRefusal));
    part->Planned = (int)count;
    if (!AllThere(1, Program) || CheckLoads(1, Program) != 0) {
        Report("Left out: its %d cases: Kestrune.exe must be there and load, to refuse this Windows.", (int)count);
        totals->LeftOut += (int)count;
        ++totals->Broken;
        return;
    }
    Say("  %s: %d cases ...", KitPartTitle(KitPartRefusal), (int)count);
    for (i = 0; i < count; ++i) {
        if (RunRefusalCase(i))
            ++part->Passed;
        else
            ++part->Failed;
    }
    totals->Passed += part->Passed;
    totals->Failed += part->Failed;
    if (part->Failed)
        Say("  %s: %d of %d FAILED", KitPartTitle(KitPartRefusal), part->Failed, (int)count);
    else
        Say("  %s: %d passed", KitPartTitle(KitPartRefusal), part->Passed);
}

/* A line for each part of the plan: what the lists planned in it and what
 * became of it. */
static void ReportParts(const KitVersionPlan *plan, unsigned parts, const KitTotals *totals)
{
    int part, planned = 0;
    for (part = 0; part < KitPartCount; ++part) {
        const KitPartCounts *counts = &totals->Parts[part];
        int ran = counts->Passed + counts->Failed + counts->Skipped;
        char line[256];
        if (!(parts & (1u << part)))
            continue;
        planned += counts->Planned;
        if (counts->Planned == 0)
            _snprintf(line, sizeof line, "Planned: %s: no case in the kit's lists, which have lost them",
                      KitPartTitle(part));
        else if (counts->Passed == counts->Planned)
            _snprintf(line, sizeof line, "Planned: %s: %d case%s, %d passed", KitPartTitle(part), counts->Planned,
                      Plural(counts->Planned), counts->Passed);
        else if (ran == 0)
            _snprintf(line, sizeof line, "Planned: %s: %d case%s, none ran", KitPartTitle(part), counts->Planned,
                      Plural(counts->Planned));
        else
            _snprintf(line, sizeof line, "Planned: %s: %d case%s: %d passed, %d FAILED, %d skipped, %d did not run",
                      KitPartTitle(part), counts->Planned, Plural(counts->Planned), counts->Passed, counts->Failed,
                      counts->Skipped, counts->Planned - ran);
        line[sizeof line - 1] = '\0';
        Report("%s", line);
        Say("RUNTESTS: %s", line);
    }
    if (planned < plan->LeastCases) {
        Report("The kit's lists plan %d case%s here, and the plan runs at least %d: they have lost some.", planned,
               Plural(planned), plan->LeastCases);
        Say("RUNTESTS: the kit's lists plan %d case%s, fewer than the %d expected: unpack the kit again", planned,
            Plural(planned), plan->LeastCases);
    }
}

static int RunKit(int scratch)
{
    static const char *const Verdicts[] = {"PASSED", "FAILED, see above", "NO CASE RAN, see above",
                                           "INCOMPLETE, see above"};
    static const char *const Said[] = {
        "PASSED. RESULTS.TXT lists the tests and what was left out.", "FAILED. RESULTS.TXT says which tests and why.",
        "NO CASE RAN. RESULTS.TXT says why.",
        "INCOMPLETE: a part of the plan could not run on this Windows. RESULTS.TXT says which and why."};
    SECURITY_ATTRIBUTES inherited;
    KitTotals totals;
    const KitVersionPlan *plan;
    char windows[256], counts[256];
    unsigned parts = 0;
    int code, verdict;
    size_t i;

    inherited.nLength = sizeof inherited;
    inherited.lpSecurityDescriptor = NULL;
    inherited.bInheritHandle = TRUE;
    /* Shared for reading and writing: the suites write into it, and this
     * program reads back what they wrote. */
    Results = CreateFileA("RESULTS.TXT", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, NULL);
    if (Results == INVALID_HANDLE_VALUE) {
        Say("RUNTESTS: RESULTS.TXT cannot be written here (error %lu)", GetLastError());
        return KitFailed;
    }
    memset(&totals, 0, sizeof totals);
    code = DetectWindows(windows, sizeof windows);
    plan = KitPlanFor(code);
    Report("Kestrune Configuration 4.00: tests run by RUNTESTS.BAT%s", scratch ? " /SCRATCH-MACHINE" : "");
    Report("Windows version: %s", windows);
    Say("RUNTESTS: %s; the results go to RESULTS.TXT", windows);
    if (!plan) {
        Report("A Windows version the kit does not know: no suite runs.");
        ++totals.Broken;
    } else {
        parts = KitPlannedParts(plan, scratch);
        if (plan->Note) {
            Report("%s", plan->Note);
            Say("RUNTESTS: %s", plan->Note);
        }
        for (i = 0; i < KitGroupCount; ++i)
            RunGroup(plan, &KitGroups[i], scratch, &totals);
        if (plan->RunsRefusal)
            RunRefusal(&totals);
    }
    Report("");
    if (RemoveEmptyScratchKey() != 0)
        ++totals.Broken;
    if (plan)
        ReportParts(plan, parts, &totals);
    _snprintf(counts, sizeof counts, "Cases: %d run, %d passed, %d failed, %d left out",
              totals.Passed + totals.Failed + totals.Skipped, totals.Passed, totals.Failed, totals.LeftOut);
    counts[sizeof counts - 1] = '\0';
    verdict = plan ? KitVerdict(plan, parts, &totals) : KitFailed;
    Report("%s%s%s", counts, totals.Skipped ? "; some skipped" : "", totals.NotReached ? "; some never started" : "");
    Report("RESULT: %s", Verdicts[verdict]);
    CloseHandle(Results);
    Results = INVALID_HANDLE_VALUE;
    Say("RUNTESTS: %s", counts);
    Say("RESULT: %s", Said[verdict]);
    return verdict;
}

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "run") == 0)
        return RunKit(0);
    if (argc == 3 && strcmp(argv[1], "run") == 0 && lstrcmpiA(argv[2], "/SCRATCH-MACHINE") == 0)
        return RunKit(1);
    if (argc == 2 && strcmp(argv[1], "version") == 0)
        return ShowVersion();
    if (argc >= 3 && strcmp(argv[1], "loads") == 0)
        return CheckLoads(argc - 2, (const char *const *)argv + 2);
    printf("usage: KSTKIT run [/SCRATCH-MACHINE] | version | loads FILE...\n");
    return 255;
}

// The probe runner, kst_probe.exe: runs one named scenario in a process of
// its own and reports through its exit code and files.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "common/messages.h"
#include "common/platform.h"
#include "probe/probe.h"

// Static ProbeScenario objects fill two parallel arrays before main starts, and main runs the
// entry whose name matches its first argument. Count is zero before any constructor runs, so the
// order in which files register does not matter. An unknown name gives 201.
enum { MaxScenarios = 256 };
static const char *Names[MaxScenarios];
static int (*Runs[MaxScenarios])(int, char **);
static int Count;

ProbeScenario::ProbeScenario(const char *name, int (*run)(int, char **))
{
    if (Count < MaxScenarios) {
        Names[Count] = name;
        Runs[Count++] = run;
    }
}

static const char *StyleFile;

static int WINAPI RecordStyle(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    if (FILE *file = fopen(StyleFile, "ab")) {
        fprintf(file, "%s|%s|0x%x\n", caption, text, style);
        fclose(file);
    }
    // Called through Win32Platform, since Platform now leads back here and would recurse without
    // end.
    return Win32Platform.MessageBoxA(owner, text, caption, style);
}

void RecordBoxStyles(const char *file)
{
    // Only the pointer is kept, so the string must outlive the boxes.
    StyleFile = file;
    Platform.MessageBoxA = RecordStyle;
}

int main(int argc, char **argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    if (argc < 2) {
        fprintf(stderr, "usage: kst_probe SCENARIO [ARGS...]\n");
        return 200;
    }
    for (int i = 0; i < Count; ++i) {
        if (strcmp(Names[i], argv[1]) == 0)
            return Runs[i](argc - 2, argv + 2);
    }
    fprintf(stderr, "kst_probe: no scenario %s\n", argv[1]);
    return 201;
}

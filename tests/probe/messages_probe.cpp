#include <stdio.h>

#include "probe/probe.h"
#include "startup/messages.h"
#include "startup/run_state.h"

static const char *StyleFile;

// Writes the style of each box to the file named by the scenario, then
// shows the box for real.
static int WINAPI RecordStyle(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    if (FILE *file = fopen(StyleFile, "ab")) {
        fprintf(file, "%s|%s|0x%x\n", caption, text, style);
        fclose(file);
    }
    return MessageBoxA(owner, text, caption, style);
}

// kst_probe FatalError QUIET STYLEFILE: FatalError with the quiet flag
// ("1" or "0"); each box's caption, text and style go to STYLEFILE.
KST_PROBE(FatalError)
{
    RunFlags.QuietMessages = argc > 0 && argv[0][0] == '1';
    if (argc > 1) {
        StyleFile = argv[1];
        ShowMessageBox = RecordStyle;
    }
    FatalError("Windows NT not supported");
}

#include "support/program_state.h"

#include <string.h>

#include "devices/catalogue.h"
#include "settings/settings.h"
#include "startup/os_kind.h"
#include "startup/run_state.h"

enum { MaxResets = 32 };
static void (*Resets[MaxResets])();
static int ResetCount;

StateReset::StateReset(void (*reset)())
{
    if (ResetCount < MaxResets)
        Resets[ResetCount++] = reset;
}

static void ResetFoundation()
{
    Settings = DefaultSettings;
    RunFlags = {0, 0, DRIVER_DISABLED};
    OsKind = {};
    memset(&AppPaths, 0, sizeof(AppPaths));

    memset(DisplayDevices, 0, sizeof(DisplayDevices));
    memset(RenderDevices, 0, sizeof(RenderDevices));
    DisplayCount = 0;
    RenderCount = 0;
    SelectedDisplay = 0;
    SelectedRender = 0;
    ListedHardwareIndex = -1;
    LastSoftwareEntry = -1;
    DisplayListDriver = -1;
    RenderListDriver = -1;
}
static StateReset FoundationReset(ResetFoundation);

void ResetProgramState()
{
    for (int i = 0; i < ResetCount; ++i)
        Resets[i]();
}

#include "support/program_state.h"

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
    RunFlags = InitialRunFlags;
    OsKind = InitialOsKind;
    AppPaths = InitialAppPaths;
    DeviceCatalogue = InitialDeviceCatalogue;
}
static StateReset FoundationReset(ResetFoundation);

void ResetProgramState()
{
    for (int i = 0; i < ResetCount; ++i)
        Resets[i]();
}

// Start-up values of the program's Win32 handles and seams.
#include "settings/registry_store.h"
#include "startup/messages.h"
#include "startup/win_state.h"
#include "support/program_state.h"

static void ResetWin32State()
{
    InstanceWindow = nullptr;
    ResourceModule = nullptr;
    ShowMessageBox = MessageBoxA;
    WriteRegistryValue = RegSetValueExA;
}
static StateReset Win32Reset(ResetWin32State);

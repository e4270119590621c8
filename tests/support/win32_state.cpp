// Start-up values of the program's Win32 side: the window and module
// handles, the records that only the Win32 code keeps, the table of the
// platform's calls and the probes' libraries. The helper client is closed
// again first (a device a test opened is closed through the calls that
// opened it, so a fake handle never reaches the platform's CloseHandle),
// and a turn a test left held is given back. The DirectX 7 interfaces a
// test left held in the catalogue belong to its fake, which is gone: the
// catalogue's own reset forgets them.
#include "activation/helper_client.h"
#include "activation/switch_turn.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/win_state.h"
#include "devices/adapter_table.h"
#include "devices/d3d8_probe.h"
#include "devices/d3d9_probe.h"
#include "devices/ddraw_entry.h"
#include "settings/registry_store.h"
#include "support/program_state.h"
#include "ui/advanced_page.h"
#include "ui/settings_page.h"
#include "ui/sheet_state.h"

// The probes' own libraries, as values a reset can copy.
static const char *const RealD3D8Library = D3D8Library;
static const char *const RealD3D9Library = D3D9Library;
static const HWND NoWindow = nullptr;
static const HMODULE NoModule = nullptr;

static const StartValue Win32StartValues[] = {
    StartValueOf(InstanceWindow, NoWindow),
    StartValueOf(ResourceModule, NoModule),
    StartValueOf(Platform, Win32Platform),
    StartValueOf(HeldMessages, InitialHeldMessages),
    StartValueOf(SavedSettings, DefaultSettings),
    StartValueOf(HelperClient, InitialHelperClient),
    StartValueOf(SwitchTurn, InitialSwitchTurn),
    StartValueOf(DDrawEntryPoints, InitialDDrawEntryPoints),
    StartValueOf(AdapterTable, InitialAdapterTable),
    StartValueOf(D3D8LibraryName, RealD3D8Library),
    StartValueOf(D3D9LibraryName, RealD3D9Library),
    StartValueOf(SheetState, InitialSheetState),
    StartValueOf(SettingsPageState, InitialSettingsPageState),
    StartValueOf(AdvancedPageState, InitialAdvancedPageState),
};

static void CloseWhatIsOpen()
{
    if (HelperClient.Opened && HelperClient.DeviceHandle != INVALID_HANDLE_VALUE)
        Platform.CloseHandle(HelperClient.DeviceHandle);
    EndSwitchTurn();
}
static StateReset Win32Reset(Win32StartValues, CloseWhatIsOpen);

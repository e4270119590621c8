// A whole run: decides what kind of run this is and carries it out, from
// the start switches to the shutdown.
#include "startup/run_program.h"

#include <windows.h>
#include <commctrl.h>

#include "activation/helper_client.h"
#include "activation/switch_turn.h"
#include "common/messages.h"
#include "common/os_kind.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "common/win_state.h"
#include "devices/d3d7_devices.h"
#include "devices/ddraw_entry.h"
#include "devices/device_messages.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "startup/app_paths.h"
#include "startup/command_line.h"
#include "startup/instance_window.h"
#include "startup/run_start.h"
#include "startup/start_switches.h"
#include "ui/property_sheet.h"
#include "ui/sheet_state.h"

// "-filter": restore the helper driver's redirection from the machine's
// saved driver type, and nothing else. The choice is read and acted on in
// the run's turn, so that a switch half-way through its save is never
// taken for the choice. 1 when the helper refused the request.
static int RunFilterMode()
{
    DetectOsKind();  // the turn's name depends on the family
    if (!TakeSwitchTurn()) {
        EndSwitchTurn();
        return 1;
    }
    int redirected = 1;
    if (LoadMachineSetting("CurrentDriver"))
        redirected = SetRedirection(IsDriverVariant(Settings.CurrentDriver));
    EndSwitchTurn();
    CloseHelper();
    return redirected ? 0 : 1;
}

static int PrepareInteractiveRun(const char *moduleName)
{
    InitCommonControls();
    // The resources are looked up by the program's own file name.
    ResourceModule = GetModuleHandleA(moduleName);
    if (!ResourceModule) {
        ReportSystemError();
        return 0;
    }
    return 1;
}

static int LoadDirectDraw()
{
    const char *failure = LoadDDrawEntryPoints();
    if (!failure)
        return 1;
    ReportDeviceFailure(failure, InstallDirectX7Hint);
    return 0;
}

static int Shutdown(int exitCode)
{
    ReleaseDirectXObjects();
    FreeDDrawEntryPoints();
    CloseHelper();
    DestroyInstanceWindow();
    return exitCode;
}

int RunKestrune(const char *commandLine, const char *arguments, const char *moduleName)
{
    HandleStartSwitches(commandLine);

    if (IsFilterRun(arguments))
        return RunFilterMode();
    DecodeRunSwitches(arguments);
    if (LoadDelayDue(arguments))
        Platform.Sleep(LoadDelayMs);  // "-load": let the rest of Windows start first

    // A silent switch that hands over has not switched, and says so.
    if (HandOverToRunningInstance())
        return RunFlags.AutoApply ? 1 : 0;

    DetectOsKind();
    if (OsKind.IsNT4)
        FatalError("Windows NT not supported");
    PrepareAppPaths();

    if (!RunFlags.AutoApply && !PrepareInteractiveRun(moduleName))
        return Shutdown(1);
    int disablingOnly = RunFlags.AutoApply && RunFlags.RequestedDriver == DRIVER_DISABLED;
    if (!disablingOnly && !LoadDirectDraw())
        return Shutdown(1);

    RunStartRecord start;
    StartRun(&start);
    if (start.TurnMissed) {
        ReportTurnMissed();
        return Shutdown(1);
    }
    // A silent switch that handed over has not switched; a window that
    // handed over leaves the machine to the one open.
    if (start.HandedOver)
        return Shutdown(RunFlags.AutoApply ? 1 : 0);
    // A silent run's exit code is its report: 0 only when its variant is
    // in place and its choice saved where every later reader finds it.
    if (RunFlags.AutoApply)
        return Shutdown(start.Activated && start.SavedForMachine ? 0 : 1);
    SheetState.DriverEnabled = start.WindowEnabled;
    RunPropertySheet();
    return Shutdown(0);
}

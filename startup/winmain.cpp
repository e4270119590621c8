// The entry point: decides what kind of run this is and carries it out,
// from the start switches to the shutdown.
#include <windows.h>
#include <commctrl.h>

#include "activation/dll_switch.h"
#include "activation/helper_client.h"
#include "activation/switch_turn.h"
#include "common/device_catalogue.h"
#include "common/messages.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "common/win_state.h"
#include "devices/d3d7_devices.h"
#include "devices/ddraw_entry.h"
#include "devices/device_messages.h"
#include "devices/display_devices.h"
#include "devices/render_devices.h"
#include "devices/selection.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "startup/app_paths.h"
#include "startup/command_line.h"
#include "startup/start_switches.h"
#include "ui/property_sheet.h"
#include "ui/sheet_state.h"

// Class and title of the hidden window that marks a running interactive
// instance; later runs find it and hand over to it.
static const char InstanceName[] = "KSTCPL";

static LRESULT CALLBACK InstanceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A second instance's SetForegroundWindow activates this program: bring
    // the sheet back to the page the user last looked at.
    if (message == WM_ACTIVATEAPP && SheetState.SheetWindow) {
        SendMessageA(SheetState.SheetWindow, PSM_SETCURSEL, SheetState.CurrentPageIndex, 0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// "-filter": restore the helper driver's redirection from the machine's
// saved driver type, and nothing else.
static int RunFilterMode()
{
    if (!LoadMachineSetting("CurrentDriver"))
        return 0;
    DetectOsKind();
    SetRedirection(IsDriverVariant(Settings.CurrentDriver));
    CloseHelper();
    return 0;
}

static int HandOverToRunningInstance()
{
    HWND running = FindWindowA(InstanceName, InstanceName);
    if (!running)
        return 0;
    DWORD thread = GetWindowThreadProcessId(running, nullptr);
    PostThreadMessageA(thread, WM_ACTIVATEAPP, 1, GetCurrentThreadId());
    SetForegroundWindow(running);
    return 1;
}

static int PrepareInteractiveRun(HINSTANCE instance)
{
    InitCommonControls();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = InstanceWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = InstanceName;
    RegisterClassA(&windowClass);
    InstanceWindow = CreateWindowExA(WS_EX_TOOLWINDOW, InstanceName, InstanceName, WS_POPUP, 0, 0, 0, 0, nullptr,
                                     nullptr, instance, nullptr);
    // The resources are looked up by the program's own file name.
    ResourceModule = GetModuleHandleA("Kestrune.exe");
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

// The settings, and the device lists for the driver type in use: the
// Direct3D probes, which runs make side by side, outside their turns.
// Returns "CurrentDriver" as loaded.
static uint32_t LoadSettingsAndListDevices()
{
    LoadSettings();
    uint32_t loaded = Settings.CurrentDriver;
    if (RunFlags.AutoApply)
        Settings.CurrentDriver = RunFlags.RequestedDriver;
    // Both lists are built for the current driver type; a failure disables
    // the product for this run (and the rendering list is then emptied).
    if (!EnumerateDisplayDevices())
        Settings.CurrentDriver = DRIVER_DISABLED;
    if (!EnumerateRenderDevices())
        Settings.CurrentDriver = DRIVER_DISABLED;
    return loaded;
}

static void SelectDevices()
{
    if (Settings.FirstTime) {
        ResetDeviceSelection(RunFlags.AutoApply ? RunFlags.RequestedDriver : (uint32_t)DRIVER_DX8);
        SaveSettings();
    } else {
        if (RunFlags.AutoApply)
            Settings.CurrentDriver = RunFlags.RequestedDriver;
        if (!ResolveSavedSelection())
            ResetDeviceSelection(Settings.CurrentDriver);
    }
}

// Whether this run puts its driver type in place at start-up: a silent run
// and a first run always, since they save what they activate. An
// interactive run that is not a first run saves nothing before OK, so not
// when another run saved another type since this one loaded its settings:
// that run switched the DLL to match, and putting the loaded type back
// would leave the registry naming another variant than the DLL in place.
static int StartUpActivationDue(uint32_t loadedDriver)
{
    uint32_t saved = loadedDriver;
    return RunFlags.AutoApply || Settings.FirstTime || !ReadSavedDriver(&saved) || saved == loadedDriver;
}

static int Shutdown(int exitCode)
{
    ReleaseDirectXObjects();
    FreeDDrawEntryPoints();
    CloseHelper();
    if (InstanceWindow) {
        DestroyWindow(InstanceWindow);
        InstanceWindow = nullptr;
    }
    return exitCode;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int)
{
    HandleStartSwitches(GetCommandLineA());

    if (IsFilterRun(cmdLine))
        return RunFilterMode();
    DecodeRunSwitches(cmdLine);
    if (LoadDelayDue(cmdLine))
        Sleep(LoadDelayMs);  // "-load": let the rest of Windows start first

    if (HandOverToRunningInstance())
        return 0;

    DetectOsKind();
    if (OsKind.IsNT4)
        FatalError("Windows NT not supported");
    PrepareAppPaths(GetWindowsDirectoryA);

    if (!RunFlags.AutoApply && !PrepareInteractiveRun(instance))
        return Shutdown(1);
    int disablingOnly = RunFlags.AutoApply && RunFlags.RequestedDriver == DRIVER_DISABLED;
    if (!disablingOnly && !LoadDirectDraw())
        return Shutdown(1);

    uint32_t loadedDriver = LoadSettingsAndListDevices();

    // From the first save to the last this run changes the machine, in
    // its turn (activation/switch_turn.h); one that cannot have it in time
    // goes on without it.
    TakeSwitchTurn();
    int activationDue = StartUpActivationDue(loadedDriver);
    SelectDevices();
    // Once more: the enumerations above may have disabled the product for
    // this run, but a silent run puts the variant it was asked for in place
    // and saves it even when its devices could not be listed.
    if (RunFlags.AutoApply)
        Settings.CurrentDriver = RunFlags.RequestedDriver;
    int activated = !activationDue || ActivateDriver(IsDriverVariant(Settings.CurrentDriver)
                                                         ? Settings.CurrentDriver
                                                         : (uint32_t)DRIVER_DISABLED);

    if (RunFlags.AutoApply) {
        // Saved even when the switch failed, so that the next start tries
        // it again; the exit code tells the script that it did not happen.
        SaveSettings();
        EndSwitchTurn();
        return Shutdown(activated ? 0 : 1);
    }
    EndSwitchTurn();
    SheetState.DriverEnabled = IsDriverVariant(Settings.CurrentDriver);
    RunPropertySheet();
    return Shutdown(0);
}

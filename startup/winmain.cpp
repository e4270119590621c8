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
#include "startup/run_plan.h"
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

// Both device lists for type, before the run's turn: the Direct3D probes,
// which runs make side by side. CurrentDriver is type while they are built;
// a failed list leaves it DRIVER_DISABLED, so that after a failed display
// list the rendering list is emptied, and the selection lists the type it
// chooses anew.
static void ListDevicesFor(uint32_t type, RunFacts *facts)
{
    Settings.CurrentDriver = type;
    facts->DisplaysListed = EnumerateDisplayDevices();
    if (!facts->DisplaysListed)
        Settings.CurrentDriver = DRIVER_DISABLED;
    facts->RenderersListed = EnumerateRenderDevices();
    if (!facts->RenderersListed)
        Settings.CurrentDriver = DRIVER_DISABLED;
}

static void SelectDevices(const RunPlan &plan)
{
    if (plan.ResetSelection) {
        ResetDeviceSelection(plan.Current);
        return;
    }
    Settings.CurrentDriver = plan.Current;
    if (!ResolveSavedSelection())
        ResetDeviceSelection(plan.Current);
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

    LoadSettings();
    RunFacts facts = {RunFlags.RequestedDriver, RunFlags.AutoApply, Settings.FirstTime != 0, Settings.CurrentDriver};
    RunPlan plan;
    PlanRun(facts, &plan);
    ListDevicesFor(plan.Listed, &facts);

    // From the first save to the last this run changes the machine, in
    // its turn (activation/switch_turn.h); one that cannot have it in time
    // goes on without it.
    TakeSwitchTurn();
    if (plan.RereadSaved)
        facts.SavedKnown = ReadSavedDriver(&facts.Saved);
    PlanRun(facts, &plan);
    SelectDevices(plan);
    if (plan.SaveFirst && !SaveSettings())
        ReportSettingsNotSaved();
    int activated = !plan.Activate || ActivateDriver(plan.Activated);
    if (plan.SaveLast && !SaveSettings())
        ReportSettingsNotSaved();
    EndSwitchTurn();

    if (RunFlags.AutoApply)
        return Shutdown(activated ? 0 : 1);
    SheetState.DriverEnabled = plan.WindowEnabled;
    RunPropertySheet();
    return Shutdown(0);
}

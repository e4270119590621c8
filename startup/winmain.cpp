// The entry point: decides what kind of run this is and carries it out,
// from the start switches to the shutdown.
#include <windows.h>
#include <commctrl.h>

#include "activation/helper_client.h"
#include "common/messages.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "common/win_state.h"
#include "devices/d3d7_devices.h"
#include "devices/ddraw_entry.h"
#include "devices/device_messages.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "startup/app_paths.h"
#include "startup/command_line.h"
#include "startup/run_start.h"
#include "startup/start_switches.h"
#include "ui/property_sheet.h"
#include "ui/sheet_state.h"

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

    // A silent switch that hands over has not switched, and says so.
    if (HandOverToRunningInstance())
        return RunFlags.AutoApply ? 1 : 0;

    DetectOsKind();
    if (OsKind.IsNT4)
        FatalError("Windows NT not supported");
    PrepareAppPaths(GetWindowsDirectoryA);

    if (!RunFlags.AutoApply && !PrepareInteractiveRun(instance))
        return Shutdown(1);
    int disablingOnly = RunFlags.AutoApply && RunFlags.RequestedDriver == DRIVER_DISABLED;
    if (!disablingOnly && !LoadDirectDraw())
        return Shutdown(1);

    RunStartRecord start;
    StartRun(&start);
    if (start.HandedOver)
        return Shutdown(1);
    if (RunFlags.AutoApply)
        return Shutdown(start.Activated ? 0 : 1);
    SheetState.DriverEnabled = start.WindowEnabled;
    RunPropertySheet();
    return Shutdown(0);
}

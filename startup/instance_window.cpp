// The marker window of a running interactive instance: finding one and
// handing over to it, and making this run's own.
#include "startup/instance_window.h"

#include <windows.h>
#include <commctrl.h>

#include "common/win_state.h"
#include "ui/sheet_state.h"

const char InstanceName[] = "KSTCPL";

int HandOverToRunningInstance()
{
    HWND running = FindWindowA(InstanceName, InstanceName);
    if (!running)
        return 0;
    DWORD thread = GetWindowThreadProcessId(running, nullptr);
    PostThreadMessageA(thread, WM_ACTIVATEAPP, 1, GetCurrentThreadId());
    SetForegroundWindow(running);
    return 1;
}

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

void CreateInstanceWindow()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = InstanceWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = InstanceName;
    RegisterClassA(&windowClass);
    InstanceWindow = CreateWindowExA(WS_EX_TOOLWINDOW, InstanceName, InstanceName, WS_POPUP, 0, 0, 0, 0, nullptr,
                                     nullptr, instance, nullptr);
}

void DestroyInstanceWindow()
{
    if (InstanceWindow) {
        DestroyWindow(InstanceWindow);
        InstanceWindow = nullptr;
    }
}

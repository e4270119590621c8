// The floor of an interactive run: a minimal property sheet of three pages
// with one line of text each, opened modally, as small as such a window
// gets. It asks for the same common-controls version as Kestrune.exe.
//
//   bench_sheet_floor.exe           the sheet alone
//   bench_sheet_floor.exe -probe    first the platform work that an
//                                   interactive DirectX 9 run must do before
//                                   its window, in the program's order: the
//                                   single-instance check, DirectDraw, the
//                                   settings reads, the Direct3D 9 probe of
//                                   adapter 0, and in the run's turn (a
//                                   named mutex) the settings reads and the
//                                   check again, the listing of the product
//                                   directory and the comparison of the DLL
//                                   in place with the variant, the helper
//                                   driver's requests (Windows 2000/XP) and
//                                   the hidden instance window
#include <windows.h>
#include <commctrl.h>
#include <string.h>

#include "platform_work.h"
#include "sheet_floor.h"

static INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    HMODULE ddraw = nullptr;
    HWND owner = nullptr;
    if (strstr(commandLine, "-probe")) {
        FindInstanceWindow();
        InitCommonControls();
        int ok = LoadDirectDraw(&ddraw);
        ReadSettings();
        ok = ProbeAdapterZero() && ok;
        HANDLE turn = TakeTurn();
        ReadSettings();
        FindInstanceWindow();
        ListLeftoversBeside("C:\\windows\\kestrune\\opengl32.dll");
        ok = CompareInPieces("C:\\Program Files\\Vantrel Kestrune\\opengl32.dx9",
                             "C:\\windows\\kestrune\\opengl32.dll") && ok;
        ok = HelperRequests(1) && ok;
        owner = CreateInstanceWindow(instance);
        GiveTurnBack(turn);
        if (!ok)
            return 1;
    } else {
        InitCommonControls();
    }
    static const WORD Templates[] = {IDD_FLOOR_FIRST, IDD_FLOOR_SECOND, IDD_FLOOR_THIRD};
    PROPSHEETPAGEA_V2 pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof pages[i];
        pages[i].hInstance = instance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(Templates[i]);
        pages[i].pfnDlgProc = PageProc;
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.hwndParent = owner;
    header.hInstance = instance;
    header.pszCaption = "Floor Sheet";
    header.nPages = 3;
    header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(pages);
    int result = PropertySheetA(&header) == -1 ? 1 : 0;
    if (ddraw)
        FreeLibrary(ddraw);
    if (owner)
        DestroyWindow(owner);
    return result;
}

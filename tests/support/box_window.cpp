// Telling a message box among the windows and reading its caption and text.
#include "support/box_window.h"

bool IsMessageBox(HWND window)
{
    char className[16];
    if (!GetClassNameA(window, className, sizeof className) || lstrcmpA(className, "#32770") != 0)
        return false;
    return GetDlgItem(window, MessageBoxTextId) != nullptr && GetDlgItem(window, IDOK) != nullptr;
}

// The About page: the word mark, the version line and the Mesa 3D line.
#include "ui/about_page.h"

#include "resources/resource.h"
#include "ui/sheet_state.h"
#include "ui/version_line.h"

enum { VersionLineSize = 80 };

static void ShowVersionLine(HWND page)
{
    // The template holds the line's format; the program fills in its own
    // version and build date.
    char format[VersionLineSize];
    GetDlgItemTextA(page, IDC_VERSION, format, sizeof format);
    const char *const parts[] = {VersionMajor, VersionMinor, BuildDate};
    char line[VersionLineSize];
    FormatWithTexts(line, sizeof line, format, parts, 3);
    SetDlgItemTextA(page, IDC_VERSION, line);
}

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The sheet opens on this page, so it is created first and centres
        // the sheet before it is shown.
        CenterSheetOnce(GetParent(page));
        ShowVersionLine(page);
        return TRUE;
    default:
        // WM_HELP included: there is no help to show.
        return 0;
    }
}

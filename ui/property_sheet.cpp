#include "ui/property_sheet.h"

#include <commctrl.h>

#include "common/messages.h"
#include "common/win_state.h"
#include "resources/resource.h"
#include "ui/about_page.h"
#include "ui/advanced_page.h"
#include "ui/apply.h"
#include "ui/centering.h"
#include "ui/settings_page.h"

SheetStateRecord SheetState = InitialSheetState;

static const char SheetCaption[] = "Vantrel Kestrune Configuration";

// The page descriptors carry the header-title fields (48 bytes), the size
// every common-controls version since IE 4 walks. PropertySheetA steps
// through the array by each descriptor's dwSize, so the array must be of
// exactly that type: entries of the larger PROPSHEETPAGEA would be read
// from the wrong offsets after the first.
typedef PROPSHEETPAGEA_V2 PageDescriptor;
static_assert(sizeof(PageDescriptor) == 48, "page descriptors are 48 bytes apart");
static_assert(sizeof(PROPSHEETHEADERA) == 52, "the sheet header is the full 52-byte one");

struct PageEntry {
    WORD Template;
    DLGPROC Procedure;
};

static const PageEntry Pages[SheetPageCount] = {
    {IDD_MAIN, SettingsPageProc},
    {IDD_ADVANCED, AdvancedPageProc},
    {IDD_ABOUT, AboutPageProc},
};

// Records the sheet window once the sheet exists.
static int CALLBACK PropertySheetCallback(HWND window, UINT message, LPARAM lParam)
{
    if (message == PSCB_INITIALIZED)
        SheetState.SheetWindow = window;
    return 0;
}

int RunPropertySheet()
{
    PageDescriptor descriptors[SheetPageCount] = {};
    for (int i = 0; i < SheetPageCount; ++i) {
        descriptors[i].dwSize = sizeof(PageDescriptor);
        descriptors[i].dwFlags = PSP_DEFAULT;
        descriptors[i].hInstance = ResourceModule;
        descriptors[i].pszTemplate = MAKEINTRESOURCEA(Pages[i].Template);
        descriptors[i].pfnDlgProc = Pages[i].Procedure;
    }

    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    header.hwndParent = InstanceWindow;
    header.hInstance = ResourceModule;
    header.pszCaption = SheetCaption;
    header.nPages = SheetPageCount;
    header.nStartPage = AboutPageIndex;
    header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(descriptors);
    header.pfnCallback = PropertySheetCallback;

    if (PropertySheetA(&header) == -1) {
        ReportSystemError();
        return 0;
    }
    return 1;
}

void CenterSheetOnce(HWND sheet)
{
    if (!SheetState.CenterPending)
        return;
    CenterWindow(sheet, nullptr, TRUE);
    SheetState.CenterPending = 0;
}

void MarkChanged(HWND page)
{
    SendMessageA(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    SheetState.PagesDirty = 1;
}

// Re-applies the enable rules of every page that exists.
static void RefreshPageStates()
{
    if (SheetState.SettingsPageWindow)
        UpdateSettingsEnables();
    if (SheetState.AdvancedPageWindow)
        UpdateAdvancedEnables();
}

void HandleSheetNotification(int pageIndex, const NMHDR *header)
{
    switch (header->code) {
    case PSN_SETACTIVE:
        SheetState.CurrentPageIndex = pageIndex;
        RefreshPageStates();
        break;
    case PSN_KILLACTIVE:
        // Leaving a page is always allowed; there is nothing to validate.
        RefreshPageStates();
        break;
    case PSN_APPLY:
        ApplyChanges();
        SheetState.PagesDirty = 0;
        break;
    default:
        // PSN_HELP and PSN_QUERYCANCEL included: there is no help, and
        // cancelling never asks, even with changes not applied.
        break;
    }
}

// The configuration window: the sheet built from the page table, and the
// sheet's notifications, answered the same way behind every page.
#include "ui/property_sheet.h"

#include <windows.h>
#include <commctrl.h>

#include <utility>

#include "common/messages.h"
#include "common/win_state.h"
#include "ui/apply.h"
#include "ui/page_table.h"
#include "ui/sheet_state.h"

static const char SheetCaption[] = "Vantrel Kestrune Configuration";

// The page descriptors carry the header-title fields (48 bytes), the size
// every common-controls version since IE 4 walks. PropertySheetA steps
// through the array by each descriptor's dwSize, so the array must be of
// exactly that type: entries of the larger PROPSHEETPAGEA would be read
// from the wrong offsets after the first.
typedef PROPSHEETPAGEA_V2 PageDescriptor;
static_assert(sizeof(PageDescriptor) == 48, "page descriptors are 48 bytes apart");
static_assert(sizeof(PROPSHEETHEADERA) == 52, "the sheet header is the full 52-byte one");

// The sheet's notifications, the same on every page: which page is
// current, when the enable rules run again, when the changes are applied.
// Re-applies the enable rules of every page that exists.
static void RefreshPageStates()
{
    for (const SheetPage &page : SheetPages) {
        if (page.UpdateEnables && PageCreated(page))
            page.UpdateEnables();
    }
}

// The answer is the sheet's default, 0, but for an apply that could not
// be made: the sheet then stays open, on the page it shows, and sends the
// apply to no further page.
static LRESULT HandleSheetNotification(int pageIndex, const NMHDR *header)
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
        if (!ApplyChanges())
            return PSNRET_INVALID_NOCHANGEPAGE;
        SheetState.PagesDirty = 0;
        break;
    default:
        // PSN_HELP and PSN_QUERYCANCEL included: there is no help, and
        // cancelling never asks, even with changes not applied.
        break;
    }
    return 0;
}

// The sheet's own notifications (PSN_...), as opposed to those of a page's
// controls.
static int IsSheetNotification(const NMHDR *header)
{
    return header->code <= PSN_FIRST && header->code >= PSN_LAST;
}

// The dialog procedure of the page at index Page of the page table: the
// sheet answers its own notifications, and the page's procedure everything
// else, so that no page needs to know the protocol.
template <int Page>
static INT_PTR CALLBACK SheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && IsSheetNotification(reinterpret_cast<const NMHDR *>(lParam))) {
        LRESULT answer = HandleSheetNotification(Page, reinterpret_cast<const NMHDR *>(lParam));
        if (answer == 0)
            return 0;
        SetWindowLongPtrA(page, DWLP_MSGRESULT, answer);
        return TRUE;
    }
    return SheetPages[Page].Procedure(page, message, wParam, lParam);
}

// One such procedure for each row of the table.
template <typename Indices>
struct SheetPageProcs;
template <int... Page>
struct SheetPageProcs<std::integer_sequence<int, Page...>> {
    static constexpr DLGPROC Of[] = {SheetPageProc<Page>...};
};
typedef SheetPageProcs<std::make_integer_sequence<int, SheetPageCount>> PageProcs;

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
        descriptors[i].pszTemplate = MAKEINTRESOURCEA(SheetPages[i].Template);
        descriptors[i].pfnDlgProc = PageProcs::Of[i];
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

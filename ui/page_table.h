// The configuration window's pages, one row each in the order of their
// tabs: the sheet builds its pages from the table, the refresh of the
// enable rules and apply loop over it, and the page count follows from it.
#pragma once
#include <windows.h>

#include "resources/resource.h"
#include "ui/about_page.h"
#include "ui/advanced_page.h"
#include "ui/settings_page.h"
#include "ui/sheet_state.h"

struct SheetPage {
    WORD Template;                   // the page's dialog
    DLGPROC Procedure;               // its dialog procedure, behind the sheet's own notifications
    HWND SheetStateRecord::*Window;  // where the page records its window; null for a page nothing else reaches
    void (*ReadControls)();          // reads what an apply saves into Settings; null for a page without any
    void (*UpdateEnables)();         // its enable rules, run again as pages are entered and left; null for none
};

inline constexpr SheetPage SheetPages[] = {
    {IDD_MAIN, SettingsPageProc, &SheetStateRecord::SettingsPageWindow, ReadSettingsPage, UpdateSettingsEnables},
    {IDD_ADVANCED, AdvancedPageProc, &SheetStateRecord::AdvancedPageWindow, ReadAdvancedPage, UpdateAdvancedEnables},
    {IDD_ABOUT, AboutPageProc, nullptr, nullptr, nullptr},
};
inline constexpr int SheetPageCount = sizeof SheetPages / sizeof SheetPages[0];

// Every row has a procedure, and a page that is read or refreshed records
// its window, which says whether it exists.
constexpr int PageRowsAreWhole()
{
    for (const SheetPage &page : SheetPages) {
        if (!page.Procedure || ((page.ReadControls || page.UpdateEnables) && !page.Window))
            return 0;
    }
    return 1;
}
static_assert(PageRowsAreWhole(), "each page has a procedure, and a window where it is read or refreshed");

// A page's tab, by its dialog.
constexpr int PageIndexOf(WORD dialog)
{
    int index = 0;
    while (index < SheetPageCount && SheetPages[index].Template != dialog)
        ++index;
    return index;
}
inline constexpr int SettingsPageIndex = PageIndexOf(IDD_MAIN);
inline constexpr int AdvancedPageIndex = PageIndexOf(IDD_ADVANCED);
inline constexpr int AboutPageIndex = PageIndexOf(IDD_ABOUT);

// 1 once the user has shown the page (a page that records no window counts
// as never shown).
inline int PageCreated(const SheetPage &page)
{
    return page.Window && SheetState.*page.Window;
}

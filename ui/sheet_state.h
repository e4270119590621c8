// The configuration window's state, which its pages and start-up share,
// and the two things every page asks of the sheet.
#pragma once
#include <windows.h>

// The configuration window's state, which its pages and start-up share.
struct SheetStateRecord {
    HWND SheetWindow = nullptr;         // the sheet's frame, once initialised; never cleared
    int CurrentPageIndex = 0;           // the tab activated last (ui/page_table.h)
    HWND SettingsPageWindow = nullptr;  // null until the user first shows the page
    HWND AdvancedPageWindow = nullptr;  // likewise
    int PagesDirty = 0;                 // a change on any page since the last apply
    int SettingsSaved = 0;              // result of the last save of an apply
    int CenterPending = 1;              // the sheet has not been centred yet
    int DriverEnabled = 0;              // 1 while a driver variant is selected
};
inline constexpr SheetStateRecord InitialSheetState = {};
extern SheetStateRecord SheetState;

// Centres the sheet on the desktop the first time a page asks.
void CenterSheetOnce(HWND sheet);
// Enables the sheet's Apply button and notes the change.
void MarkChanged(HWND page);

// The configuration window's state, which its pages and start-up share,
// and the two things every page asks of the sheet.
#pragma once
#include <windows.h>

enum {
    SettingsPageIndex = 0,
    AdvancedPageIndex = 1,
    AboutPageIndex = 2,
    SheetPageCount = 3,
};

// The configuration window's state, which its pages and start-up share.
struct SheetStateRecord {
    HWND SheetWindow;         // the sheet's frame, once initialised; never cleared
    int CurrentPageIndex;     // the page activated last: 0 Settings, 1 Advanced, 2 About
    HWND SettingsPageWindow;  // null until the user first shows the page
    HWND AdvancedPageWindow;  // likewise
    int PagesDirty;           // a change on any page since the last apply
    int SettingsSaved;        // result of the last save of an apply
    int CenterPending;        // the sheet has not been centred yet
    int DriverEnabled;        // 1 while a driver variant is selected
};
inline constexpr SheetStateRecord InitialSheetState = {nullptr, 0, nullptr, nullptr, 0, 0, 1, 0};
extern SheetStateRecord SheetState;

// Centres the sheet on the desktop the first time a page asks.
void CenterSheetOnce(HWND sheet);
// Enables the sheet's Apply button and notes the change.
void MarkChanged(HWND page);

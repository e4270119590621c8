// What the three pages of the configuration window share: the page
// windows, the change and save flags, the notification protocol every page
// follows, and each page's entry points.
#pragma once
#include <windows.h>

enum {
    SettingsPageIndex = 0,
    AdvancedPageIndex = 1,
    AboutPageIndex = 2,
    SheetPageCount = 3,
};

extern HWND SettingsPageWindow;  // null until the user first shows the page
extern HWND AdvancedPageWindow;  // likewise
extern int PagesDirty;           // a change on any page since the last apply
extern int SettingsSaved;        // result of the last save of an apply
extern int CenterPending;        // the sheet has not been centred yet

int CALLBACK PropertySheetCallback(HWND window, UINT message, LPARAM lParam);
void CenterSheetOnce(HWND sheet);
// Re-applies the enable rules of every page that exists.
void RefreshPageStates();
// Enables the sheet's Apply button and notes the change.
void MarkChanged(HWND page);
// The sheet's notifications, the same on every page: which page is
// current, when the enable rules run again, when the changes are applied.
void HandleSheetNotification(int pageIndex, const NMHDR *header);

// Commits the pages' controls to Settings, puts the chosen driver variant
// in place and saves; a DLL that cannot be replaced ends the program.
void ApplyChanges();

INT_PTR CALLBACK SettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AdvancedPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The Settings page. Its fills and updates act on SettingsPageWindow.
extern int NoHardwareDevice;     // the last fill met no hardware device
extern int NoSoftwareDevice;     // the last fill met no software device
extern int DriverReturnPending;  // a failed driver change posted its return
void FillDriverList();
void FillDisplayList();
void FillRenderList();
void UpdateConfigurationNotes();
void UpdateSettingsEnables();

// The Advanced page. Its fills and updates act on AdvancedPageWindow.
extern HWND LevelLabelWindow;     // the name of the log level
extern int LastLogLevelPosition;  // the trackbar position last acted on
void FillTnlList();
void FillMultisampleList();
void UpdateLogControls(int enable, int position);
void UpdateAdvancedEnables();

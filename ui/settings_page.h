// The Settings page ("Main"): the driver variant, the rendering device and
// the display device.
#pragma once
#include <windows.h>

struct SettingsPageStateRecord {
    int NoHardwareDevice;     // the last fill met no hardware device
    int NoSoftwareDevice;     // the last fill met no software device
    int DriverReturnPending;  // a failed driver change posted its return
};
inline constexpr SettingsPageStateRecord InitialSettingsPageState = {1, 1, 0};
extern SettingsPageStateRecord SettingsPageState;

INT_PTR CALLBACK SettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The page's enable rules, on the page the sheet state records.
void UpdateSettingsEnables();

// Reads the page's three lists and its rendering option into Settings and
// the catalogue's selections, as an apply saves them.
void ReadSettingsPage();

// The Settings page ("Main"): the driver variant, the rendering device and
// the display device.
#pragma once
#include <windows.h>

struct SettingsRecord;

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

// The values the page owns (the driver, the rendering choice, the display
// device and its adapter, the rendering device) taken from saved, for an
// apply in which the page was never shown: it saves what is saved now for
// them, not what the window loaded when it opened.
void TakeSettingsPageValues(const SettingsRecord &saved);

// 1 when a and b hold the same values for what the page owns: no other
// run has switched between the two.
int SameSettingsPageValues(const SettingsRecord &a, const SettingsRecord &b);

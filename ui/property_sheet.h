// The configuration window: a three-page property sheet.
#pragma once
#include <windows.h>

extern HWND SheetWindow;      // the sheet's frame, once initialised
extern int CurrentPageIndex;  // 0 Settings, 1 Advanced, 2 About
extern int DriverEnabled;     // 1 while a driver variant is selected

// Runs the sheet modally until the user closes it; 0 when it could not be
// created (reported to the user), else 1.
int RunPropertySheet();

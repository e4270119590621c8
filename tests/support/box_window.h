// A message box among the other windows: a dialog of the system's dialog
// class with the box's static text and an OK button. Needs nothing of
// GoogleTest, so that kst_probe scenarios tell boxes apart the same way.
#pragma once
#include <windows.h>

// A message box's text is the static control with this id.
enum { MessageBoxTextId = 0xFFFF };

bool IsMessageBox(HWND window);

// Window and module handles that start-up owns and the window code reads.
#pragma once
#include <windows.h>

extern HWND InstanceWindow;     // the hidden "KSTCPL" window; null in silent runs
extern HMODULE ResourceModule;  // the program's own image, for its resources

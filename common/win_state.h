// Window and module handles that start-up owns and the window code reads.
#pragma once
#include <windows.h>

inline HWND InstanceWindow;     // the hidden "KSTCPL" window; null in silent runs
inline HMODULE ResourceModule;  // the program's own image, for its resources

// The About page: the word mark, the version line and the Mesa 3D line.
#pragma once
#include <windows.h>

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

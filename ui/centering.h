// The two positioning functions that Kestrune.exe exports by name.
#pragma once
#include <windows.h>

extern "C" {
// Moves window, keeping its size, to the centre of reference (null: the
// desktop window); repaint goes to MoveWindow, whose result it returns.
BOOL WINAPI CenterWindow(HWND window, HWND reference, BOOL repaint);
// Moves logo, keeping its size, to the horizontal centre of reference's
// width at vertical position top, without repainting.
BOOL WINAPI CenterLogo(HWND logo, HWND reference, int top);
}

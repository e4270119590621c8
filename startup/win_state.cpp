/*
 * Two shared handles, null until PrepareInteractiveRun sets them.
 */
#include "startup/win_state.h"

// Stays null in silent runs, so Shutdown skips it.
HWND InstanceWindow;
HMODULE ResourceModule;

/*
 * Defines the shared window and module handles, both null until assigned.
 */
#include "common/win_state.h"

HWND InstanceWindow;
HMODULE ResourceModule;

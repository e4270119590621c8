// The selection rules: default devices for a driver variant, and the saved
// device identities mapped back to list positions at start-up.
#pragma once
#include <stdint.h>

// Chooses default devices for type (a DriverType) and makes it current,
// listing its devices first when it was not current.
void ResetDeviceSelection(uint32_t type);

// Maps the saved device identities back to list positions; 0 when the
// saved rendering device is not in the list.
int ResolveSavedSelection();

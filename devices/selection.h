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

// The display device that the saved settings choose for driver (a
// DriverType): for DRIVER_DX8 and DRIVER_DX9 the saved Adapter position
// (the first entry when it is no longer listed: their entries all have a
// zero GUID); for DRIVER_DISABLED the first entry; otherwise the first
// entry whose GUID is DDGuid, or fallback when none is.
int DisplaySelectionFor(uint32_t driver, int fallback);

// Filling the device catalogue for Settings.CurrentDriver, and the selection
// rules over it. Each enumeration returns 1 when its list is usable and 0
// after a failure it has reported to the user itself.
#pragma once
#include <stdint.h>

int EnumerateDisplayDevices();
int EnumerateRenderDevices();

// Chooses default devices for type (a DriverType) and makes it current.
void ResetDeviceSelection(uint32_t type);
// Maps the saved device identities back to list positions; 0 when the
// saved rendering device is not in the list.
int ResolveSavedSelection();

// Releases the DirectX 7 interfaces a failed enumeration left held.
void ReleaseDirectXObjects();

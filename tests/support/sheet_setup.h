// The state start-up leaves before the configuration window opens: the
// program's resources and owner window, and device lists filled the way
// discovery fills them. Needs nothing of GoogleTest, so that kst_probe
// scenarios open the window from the same state as the tests.
#pragma once
#include <windows.h>

#include <stdint.h>

#include "common/device_catalogue.h"

// Some GUID of a DirectX 7 device or secondary display.
GUID SomeGuid(unsigned number);

// Catalogue entries, appended to the lists.
void AddDisplay(const char *name, int isPrimary, const GUID &guid = GUID(), int lacksFeatures = 0);
void AddRender(const char *name, int isHardware, const GUID &guid, int lacksFeatures = 0);
// The lists the DirectX 9 (or 8) variant shows under Wine: one adapter,
// the hardware and the reference pseudo-devices, the hardware chosen.
void ListDirect3DDevices(uint32_t driver);
// Makes driver current with the lists as filled, as if discovery had built
// them for it, and sets DriverEnabled as start-up does.
void UseDriver(uint32_t driver);

// The common controls, this program's module as the resources' module and
// a hidden owner window, as start-up prepares them; 0 when the window
// cannot be made.
int PrepareSheetOwner();

// The catalogue of display and rendering devices found for the current
// driver variant, the selections in it, and the mappings between list
// positions, device indices, driver types and rendering modes.
#pragma once
#include <stdint.h>

#include "devices/guid.h"

enum {
    MaxDisplayDevices = 8,
    MaxRenderDevices = 16,
    DeviceNameSize = 512,
};

// One layout for both lists; each list leaves the fields it does not use 0.
struct DeviceRecord {
    int32_t IsPrimary;      // display list: the primary display driver
    int32_t LacksFeatures;  // lacks hardware features full OpenGL needs
    int32_t IsHardware;     // rendering list: hardware-rasterised
    char Name[DeviceNameSize];
    GUID Guid;
};
typedef DeviceRecord DisplayDevice;
typedef DeviceRecord RenderDevice;

extern DisplayDevice DisplayDevices[MaxDisplayDevices];
extern int DisplayCount;
extern RenderDevice RenderDevices[MaxRenderDevices];
extern int RenderCount;
extern int SelectedDisplay;
extern int SelectedRender;
extern int ListedHardwareIndex;  // -1 when the software list has no hardware device
extern int LastSoftwareEntry;    // -1 when no software device is listed
extern int DisplayListDriver;    // DriverType the display list was built for, or -1
extern int RenderListDriver;     // DriverType the rendering list was built for, or -1

// 1 when a list cache names type. -1 means "not built", so a stored driver
// type of 0xFFFFFFFF, which reads as -1, is never taken for a built list.
int ListBuiltFor(int listDriver, uint32_t type);

// The Settings page's driver list: DX7, DX8, DX9, then "Disable".
enum { DriverListLength = 4 };
extern const uint32_t DriverListOrder[DriverListLength];

uint32_t DriverTypeForListIndex(int position);
int ListIndexForDriverType(uint32_t type);

// Maps a position of the Settings page's software list to a rendering
// device index. The caller passes whether the hardware option is checked.
int RenderIndexForChoice(int position, int hardwareChecked);
uint32_t RenderingModeFor(int index);
int DirectXVersionFor(uint32_t type);

// The display record at SelectedDisplay and the rendering record at
// SelectedRender, or an all-zero record when the selection lies outside the
// list arrays: what is saved or shown then is the empty entry, never memory
// past the catalogue.
const DisplayDevice &SelectedDisplayRecord();
const RenderDevice &SelectedRenderRecord();

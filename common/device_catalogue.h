// The catalogue of display and rendering devices found for the current
// driver variant and the selections in it: the record that discovery
// fills, the pages edit and the save writes out.
#pragma once
#include <stdint.h>

#include "common/guid.h"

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

// The DirectX 7 interfaces, as the DirectX headers declare them.
struct IDirectDraw7;
struct IDirect3D7;

struct DeviceCatalogueRecord {
    DisplayDevice DisplayDevices[MaxDisplayDevices];  // entries past DisplayCount all zero
    int DisplayCount;
    RenderDevice RenderDevices[MaxRenderDevices];  // entries past RenderCount all zero
    int RenderCount;
    int SelectedDisplay;
    int SelectedRender;
    int ListedHardwareIndex;  // the hardware option's device as the Settings page listed it, or -1
    int LastSoftwareEntry;    // the page's last software position, -1 when it lists none
    int DisplayListDriver;    // DriverType the display list was built for, or -1
    int RenderListDriver;     // DriverType the rendering list was built for, or -1
    // Held by the DirectX 7 rendering enumeration; left non-null only when
    // it failed part-way, and released at shutdown.
    IDirectDraw7 *DirectDrawInterface;
    IDirect3D7 *Direct3DInterface;
};

// Empty, with no list built yet for any driver type.
inline constexpr DeviceCatalogueRecord InitialDeviceCatalogue = {
    {}, 0, {}, 0, 0, 0, -1, -1, -1, -1, nullptr, nullptr,
};
extern DeviceCatalogueRecord DeviceCatalogue;

// 1 when a list cache names type. -1 means "not built", so a stored driver
// type of 0xFFFFFFFF, which reads as -1, is never taken for a built list.
int ListBuiltFor(int listDriver, uint32_t type);

// The display record at SelectedDisplay and the rendering record at
// SelectedRender, or an all-zero record when the selection lies outside the
// list arrays: what is saved or shown then is the empty entry, never memory
// past the catalogue.
const DisplayDevice &SelectedDisplayRecord();
const RenderDevice &SelectedRenderRecord();

// Records the next display device DirectDraw reports (guid null for the
// primary display driver). Returns 0 once the list is full, which ends the
// enumeration, else 1.
int RecordDisplayDevice(const GUID *guid);

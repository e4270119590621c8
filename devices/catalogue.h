// The catalogue of display and rendering devices found for the current
// driver variant, the selections in it, and the mappings between list
// positions, device indices, driver types and rendering modes.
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

// The Settings page's driver list: DX7, DX8, DX9, then "Disable".
enum { DriverListLength = 4 };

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

// The display device that the saved settings choose for driver (a
// DriverType): for DRIVER_DX8 and DRIVER_DX9 the saved Adapter position
// (the first entry when it is no longer listed: their entries all have a
// zero GUID); for DRIVER_DISABLED the first entry; otherwise the first
// entry whose GUID is DDGuid, or fallback when none is.
int DisplaySelectionFor(uint32_t driver, int fallback);

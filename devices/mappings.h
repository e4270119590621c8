// The mappings between the Settings page's list positions, device indices,
// driver types, DirectX versions and rendering modes.
#pragma once
#include <stdint.h>

// The Settings page's driver list: DX7, DX8, DX9, then "Disable".
enum { DriverListLength = 4 };

uint32_t DriverTypeForListIndex(int position);
int ListIndexForDriverType(uint32_t type);

// Maps a position of the Settings page's software list to a rendering
// device index. The caller passes whether the hardware option is checked.
int RenderIndexForChoice(int position, int hardwareChecked);
uint32_t RenderingModeFor(int index);
int DirectXVersionFor(uint32_t type);

// The display record a display-list position names: the position while it
// lies inside the listed entries (count, or the one default entry of an
// empty list), else 0, the first entry, as the saved selection falls back.
int DisplayIndexInRange(int position, int count);

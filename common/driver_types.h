// The driver types and rendering modes that every part of the program
// speaks of.
#pragma once
#include <stdint.h>

// Stored as "CurrentDriver"; a value above 3 counts as DRIVER_DISABLED.
enum DriverType : uint32_t {
    DRIVER_DISABLED = 0,
    DRIVER_DX7 = 1,
    DRIVER_DX8 = 2,
    DRIVER_DX9 = 3,
};

// 1 for one of the three driver variants (DRIVER_DX7 to DRIVER_DX9), 0 for
// DRIVER_DISABLED and for any value above 3.
inline int IsDriverVariant(uint32_t type)
{
    return type >= DRIVER_DX7 && type <= DRIVER_DX9;
}

// Stored as "Rendering"; always derived from the chosen rendering device.
enum RenderingMode : uint32_t {
    RENDER_API_ONLY = 0,
    RENDER_SOFTWARE = 1,
    RENDER_HARDWARE = 2,
    RENDER_NONE = 3,
};

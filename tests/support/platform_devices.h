// What Wine's own DirectDraw, Direct3D 7, 8 and 9 report on this machine,
// asked directly and not through the program's discovery, so that a test
// can compare the lists the program shows with the platform's answer.
// Each run-time has a file of its own: their headers cannot share one.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct PlatformDevice {
    std::string Description;
    GUID Guid = {};
    bool Primary = false;   // DirectDraw: enumerated with a null GUID
    bool Hardware = false;  // Direct3D 7: D3DDEVCAPS_HWRASTERIZATION
};

// DirectDraw's devices in the order DirectDrawEnumerateExA reports them
// (flags 5), each named by its identifier's szDescription. Empty when
// DirectDraw cannot be used.
std::vector<PlatformDevice> PlatformDisplayDevices();

// The devices IDirect3D7::EnumDevices reports on the primary display, in
// its order, with their description strings. Empty on a failure.
std::vector<PlatformDevice> PlatformDirect3D7Devices();

struct PlatformAdapter {
    std::string Description;  // GetAdapterIdentifier's Description
    bool Hal = false;         // a windowed HAL in X1R5G5B5, R5G6B5, R8G8B8 or X8R8G8B8
};
// The adapters Direct3D 8 or Direct3D 9 reports. Empty when the run-time
// cannot be loaded or created.
std::vector<PlatformAdapter> PlatformDirect3D8Adapters();
std::vector<PlatformAdapter> PlatformDirect3D9Adapters();

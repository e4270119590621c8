// Display and rendering discovery for the DirectX 7 variant: DirectDraw's
// device enumeration and IDirect3D7's rendering devices.
#pragma once
#include <windows.h>
#include <d3d.h>

// Held by the rendering enumeration; left non-null only when it failed
// part-way, and released by ReleaseDirectXObjects at shutdown.
extern IDirectDraw7 *DirectDrawInterface;
extern IDirect3D7 *Direct3DInterface;

// DirectDrawEnumerateA and DirectDrawEnumerateExA callbacks; the strings
// are not used, the names come from each device's identifier.
BOOL WINAPI DisplayEnumCallback(GUID *guid, LPSTR description, LPSTR name, LPVOID context);
BOOL WINAPI DisplayEnumCallbackEx(GUID *guid, LPSTR description, LPSTR name, LPVOID context, HMONITOR monitor);
int IsLimitedChipset(const DDDEVICEIDENTIFIER2 &identifier);

HRESULT CALLBACK RenderEnumCallback(char *description, char *name, D3DDEVICEDESC7 *device, void *context);
int LacksRequiredFeatures(const D3DDEVICEDESC7 &device);

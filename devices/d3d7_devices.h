// The DirectX 7 rendering devices: those IDirect3D7 reports on the selected
// display device.
#pragma once

// Fills the rendering list; 1 on success, 0 after it has shown its message
// (the interfaces obtained so far then stay held in the catalogue).
int EnumerateRenderDevicesDX7();

// Releases the DirectX 7 interfaces a failed enumeration left held.
void ReleaseDirectXObjects();

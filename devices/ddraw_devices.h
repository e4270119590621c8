// The DirectX 7 display devices: DirectDraw's enumeration, then one
// DirectDraw object per device for its identifier.
#pragma once

// Fills the display list; 1 on success, 0 after it has shown its message.
int EnumerateDisplayDevicesDX7();

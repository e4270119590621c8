// The rendering list for Settings.CurrentDriver: when it is rebuilt, which
// path fills it, and the Direct3D 8/9 pseudo-devices.
#pragma once

// 1 when the list is usable (also when nothing needed doing), 0 after a
// failure that it has reported to the user itself.
int EnumerateRenderDevices();

// The Win32 side of device discovery for the native build: the portable
// logic links against these, and the tests of tests/logic reach none of
// them (they run no DirectX path).
#include "devices/adapter_table.h"
#include "devices/d3d7_devices.h"
#include "devices/d3d8_probe.h"
#include "devices/d3d9_probe.h"
#include "devices/ddraw_devices.h"
#include "devices/device_messages.h"

int EnumerateDisplayDevicesDX7()
{
    return 0;
}

int EnumerateRenderDevicesDX7()
{
    return 0;
}

int ProbeD3D8Adapters()
{
    return 0;
}

int ProbeD3D9Adapters()
{
    return 0;
}

void ReportDeviceFailure(const char *, const char *) {}

void ReleaseDirectXObjects() {}

// Start-up values of the device discovery's own process-wide variables.
#include <string.h>

#include "devices/adapter_table.h"
#include "devices/ddraw_entry.h"
#include "devices/directx7.h"
#include "support/program_state.h"

static void ResetDeviceDiscovery()
{
    DDrawEntryPoints = {};
    // The interfaces a test left held belong to its fake, which is gone.
    DirectDrawInterface = nullptr;
    Direct3DInterface = nullptr;
    ClearAdapterTable();
    ReportedAdapterCount = 0;
    D3D8LibraryName = "D3D8.DLL";
    D3D9LibraryName = "D3D9.DLL";
}
static StateReset DeviceDiscoveryReset(ResetDeviceDiscovery);

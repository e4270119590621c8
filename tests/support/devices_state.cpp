// Start-up values of the device discovery's own process-wide variables.
#include "devices/adapter_table.h"
#include "devices/d3d8_probe.h"
#include "devices/d3d9_probe.h"
#include "devices/ddraw_entry.h"
#include "support/program_state.h"

static void ResetDeviceDiscovery()
{
    // The interfaces a test left held in the catalogue belong to its fake,
    // which is gone; the catalogue's reset forgets them.
    DDrawEntryPoints = InitialDDrawEntryPoints;
    AdapterTable = InitialAdapterTable;
    D3D8LibraryName = D3D8Library;
    D3D9LibraryName = D3D9Library;
}
static StateReset DeviceDiscoveryReset(ResetDeviceDiscovery);

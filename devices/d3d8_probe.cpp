// The Direct3D 8 adapter probe: "D3D8.DLL" loaded for one run over the
// adapters, which fills the adapter table.
#include "devices/d3d8_probe.h"

#include <d3d8.h>

#include "devices/adapter_probe.h"

const char *D3D8LibraryName = D3D8Library;

int ProbeD3D8Adapters()
{
    // Identifiers without the WHQL level, which can take seconds to fetch.
    const AdapterProbeParameters parameters = {D3D8LibraryName, "Direct3DCreate8", 120, D3DENUM_NO_WHQL_LEVEL,
                                               " (DX8) "};
    return RunAdapterProbe<IDirect3D8, D3DADAPTER_IDENTIFIER8, D3DDEVTYPE, D3DFORMAT>(parameters);
}

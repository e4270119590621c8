// The Direct3D 9 adapter probe: "D3D9.DLL" loaded for one run over the
// adapters, which fills the adapter table.
#include "devices/d3d9_probe.h"

#include <d3d9.h>

#include "devices/adapter_probe.h"

const char *D3D9LibraryName = D3D9Library;

int ProbeD3D9Adapters()
{
    // No flags: D3DENUM_WHQL_LEVEL, which can take seconds, stays unset.
    const AdapterProbeParameters parameters = {D3D9LibraryName, "Direct3DCreate9", 31, 0, " (DX9) "};
    return RunAdapterProbe<IDirect3D9, D3DADAPTER_IDENTIFIER9, D3DDEVTYPE, D3DFORMAT>(parameters);
}

// Direct3D 8's own answer.
#include <d3d8.h>

#include "support/platform_adapters.h"

// Passes Direct3D 8's interface and identifier types to the shared AskAdapters query.
std::vector<PlatformAdapter> PlatformDirect3D8Adapters()
{
    return AskAdapters<IDirect3D8, D3DADAPTER_IDENTIFIER8>("D3D8.DLL", "Direct3DCreate8", 120);
}

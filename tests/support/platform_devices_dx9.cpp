// Direct3D 9's own answer.
#include <d3d9.h>

#include "support/platform_adapters.h"

// Passes Direct3D 9's interface and identifier types to the shared AskAdapters query.
std::vector<PlatformAdapter> PlatformDirect3D9Adapters()
{
    return AskAdapters<IDirect3D9, D3DADAPTER_IDENTIFIER9>("D3D9.DLL", "Direct3DCreate9", 31);
}

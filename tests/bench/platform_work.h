// The platform work that the program's runs cannot do without, shared by
// the floors that must do it too: loading DirectDraw and looking up its
// entry points, and the Direct3D 9 probe of adapter 0 (the object, the
// identifier and the four windowed HAL checks).
#pragma once
#include <windows.h>
#include <d3d9.h>
#include <string.h>

static int LoadDirectDraw(HMODULE *module)
{
    *module = LoadLibraryA("DDRAW.DLL");
    if (!*module)
        return 0;
    static const char *const Names[] = {"DirectDrawCreate", "DirectDrawCreateEx", "DirectDrawEnumerateA",
                                        "DirectDrawEnumerateExA"};
    for (const char *name : Names) {
        if (!GetProcAddress(*module, name))
            return 0;
    }
    return 1;
}

typedef IDirect3D9 *(WINAPI *Direct3DCreate9Function)(UINT);

static int ProbeAdapterZero()
{
    HMODULE library = LoadLibraryA("D3D9.DLL");
    if (!library)
        return 0;
    Direct3DCreate9Function create = reinterpret_cast<Direct3DCreate9Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "Direct3DCreate9")));
    IDirect3D9 *direct3D = create ? create(D3D_SDK_VERSION) : nullptr;
    int passed = 0;
    if (direct3D) {
        D3DADAPTER_IDENTIFIER9 identifier;
        memset(&identifier, 0, sizeof identifier);
        direct3D->GetAdapterIdentifier(0, 0, &identifier);
        static const D3DFORMAT Formats[] = {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8};
        for (D3DFORMAT format : Formats) {
            if (direct3D->CheckDeviceType(0, D3DDEVTYPE_HAL, format, format, TRUE) == D3D_OK)
                passed = 1;
        }
        direct3D->Release();
    }
    FreeLibrary(library);
    return direct3D != nullptr && passed;
}

// The adapter question that Direct3D 8 and 9 answer alike, for the two
// files that include one of their headers each.
#pragma once
#include <windows.h>

#include "support/platform_devices.h"

// Loads a Direct3D run-time by name, creates its main interface and turns each adapter it counts
// into a PlatformAdapter. The including file must include d3d8.h or d3d9.h first, because the body
// uses names such as D3DFORMAT that this header does not bring in. A missing library, entry point
// or interface leads to an empty list.
template <typename Direct3D, typename Identifier>
std::vector<PlatformAdapter> AskAdapters(const char *library, const char *entry, UINT version)
{
    std::vector<PlatformAdapter> adapters;
    HMODULE module = LoadLibraryA(library);
    if (!module)
        return adapters;
    typedef Direct3D *(WINAPI * CreateFunction)(UINT);
    CreateFunction create =
        reinterpret_cast<CreateFunction>(reinterpret_cast<void (*)()>(GetProcAddress(module, entry)));
    Direct3D *direct3D = create ? create(version) : nullptr;
    if (direct3D) {
        static const D3DFORMAT Formats[] = {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8};
        UINT count = direct3D->GetAdapterCount();
        for (UINT i = 0; i < count; ++i) {
            PlatformAdapter adapter;
            Identifier identifier = {};
            // An adapter whose identifier cannot be read stays in the list with an empty
            // description, so positions still match adapter numbers.
            if (SUCCEEDED(direct3D->GetAdapterIdentifier(i, 0, &identifier)))
                adapter.Description = identifier.Description;
            // One accepted format is enough: once Hal is true, the || skips the remaining
            // CheckDeviceType calls.
            for (D3DFORMAT format : Formats)
                adapter.Hal = adapter.Hal || direct3D->CheckDeviceType(i, D3DDEVTYPE_HAL, format, format, TRUE) == D3D_OK;
            adapters.push_back(adapter);
        }
        // The interface's code lives in the module, so it is released before FreeLibrary.
        direct3D->Release();
    }
    FreeLibrary(module);
    return adapters;
}

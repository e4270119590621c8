// Loading "DDRAW.DLL" and resolving its entry points, and the identifiers
// of the interfaces asked of it.
#include "devices/ddraw_entry.h"

#include "common/system_library.h"

extern "C" const GUID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
extern "C" const GUID IID_IDirect3D7 = {
    0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};

DDrawEntryPointsRecord DDrawEntryPoints = InitialDDrawEntryPoints;

// GetProcAddress's result as the function type the export has.
template <typename Function>
static Function Export(HMODULE module, const char *name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

const char *LoadDDrawEntryPoints()
{
    DDrawEntryPointsRecord &ddraw = DDrawEntryPoints;
    ddraw.DDrawModule = LoadSystemLibrary("DDRAW.DLL");
    if (!ddraw.DDrawModule)
        return "Cannot load DDRAW.DLL";
    // DirectDrawCreate is never called, but a library without it is refused.
    if (!(ddraw.DirectDrawCreate = Export<DirectDrawCreateFunction>(ddraw.DDrawModule, "DirectDrawCreate")))
        return "Cannot find function 'DirectDrawCreate'";
    if (!(ddraw.DirectDrawCreateEx = Export<DirectDrawCreateExFunction>(ddraw.DDrawModule, "DirectDrawCreateEx")))
        return "Cannot find function 'DirectDrawCreateEx'";
    if (!(ddraw.DirectDrawEnumerateA =
              Export<DirectDrawEnumerateFunction>(ddraw.DDrawModule, "DirectDrawEnumerateA")))
        return "Cannot find function 'DirectDrawEnumerate'";
    // Optional: without it, display discovery uses DirectDrawEnumerateA.
    ddraw.DirectDrawEnumerateExA = Export<DirectDrawEnumerateExFunction>(ddraw.DDrawModule, "DirectDrawEnumerateExA");
    return nullptr;
}

void FreeDDrawEntryPoints()
{
    if (DDrawEntryPoints.DDrawModule)
        FreeLibrary(DDrawEntryPoints.DDrawModule);
    DDrawEntryPoints = InitialDDrawEntryPoints;
}

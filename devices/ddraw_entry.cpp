#include "devices/ddraw_entry.h"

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
    ddraw.DDrawModule = LoadLibraryA("DDRAW.DLL");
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

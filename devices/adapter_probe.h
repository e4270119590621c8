// The adapter probe's steps, the same for both run-times. The Direct3D 8
// and 9 headers cannot meet in one source file, so each probe's file
// includes its own header and then this one, and instantiates the probe
// with its interface, identifier and enumeration types.
#pragma once
#include <windows.h>
#include <string.h>

#include "common/system_library.h"
#include "devices/adapter_table.h"

struct AdapterProbeParameters {
    const char *Library;
    const char *EntryPoint;
    UINT SdkVersion;
    DWORD IdentifierFlags;
    const char *Suffix;
};

enum { HalDeviceType = 1 };  // D3DDEVTYPE_HAL in both run-times

// Checks adapter i for the HAL device in a window of each probed format;
// every check is made, and one that passes is enough.
template <class Direct3D, class DeviceType, class Format>
int PassesHardwareCheck(Direct3D *direct3D, unsigned i)
{
    int passed = 0;
    for (uint32_t value : ProbedDisplayFormats) {
        Format format = static_cast<Format>(value);
        if (direct3D->CheckDeviceType(i, static_cast<DeviceType>(HalDeviceType), format, format, TRUE) == 0)
            passed = 1;
    }
    return passed;
}

// The run-time is the system directory's. A test that points a probe at a
// run-time of its own names that file by its path, which is loaded as given.
// CharNextA steps over double-byte characters, whose second byte can look
// like a backslash.
inline HMODULE LoadRunTime(const char *library)
{
    for (const char *c = library; *c; c = CharNextA(c)) {
        if (*c == '\\' || *c == '/' || *c == ':')
            return LoadLibraryA(library);
    }
    return LoadSystemLibrary(library);
}

template <class Direct3D, class Identifier, class DeviceType, class Format>
int RunAdapterProbe(const AdapterProbeParameters &parameters)
{
    ClearAdapterTable();
    // The run-time is loaded only for the probe: nothing of it stays behind.
    HMODULE library = LoadRunTime(parameters.Library);
    if (library == nullptr)
        return 0;
    typedef Direct3D *(WINAPI * CreateFunction)(UINT);
    CreateFunction create = reinterpret_cast<CreateFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, parameters.EntryPoint)));
    Direct3D *direct3D = create != nullptr ? create(parameters.SdkVersion) : nullptr;
    if (direct3D == nullptr) {
        FreeLibrary(library);
        return 0;
    }
    AdapterTable.ReportedAdapterCount = direct3D->GetAdapterCount();
    unsigned count = AdaptersToRecord();
    for (unsigned i = 0; i < count; ++i) {
        // A failed identifier leaves the description empty: the adapter is
        // then named by the suffix alone.
        Identifier identifier;
        memset(&identifier, 0, sizeof identifier);
        direct3D->GetAdapterIdentifier(i, parameters.IdentifierFlags, &identifier);
        SetAdapterName(i, identifier.Description, sizeof identifier.Description, parameters.Suffix);
        AdapterTable.AdapterHardwareFlags[i] = PassesHardwareCheck<Direct3D, DeviceType, Format>(direct3D, i);
    }
    direct3D->Release();
    FreeLibrary(library);
    return 1;
}

// DirectDraw's and Direct3D 7's own answers.
#include <d3d.h>

#include "support/platform_devices.h"

// The standard identifiers, under names of their own: the DirectX headers
// only declare theirs, and the program defines those.
static const GUID DirectDraw7Id = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
static const GUID Direct3D7Id = {0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};

typedef HRESULT(WINAPI *CreateExFunction)(GUID *, void **, REFIID, IUnknown *);
typedef HRESULT(WINAPI *EnumerateExFunction)(LPDDENUMCALLBACKEXA, void *, DWORD);

// DDRAW.DLL with its two entry points, for the length of one question.
class DirectDrawLibrary {
public:
    // When the DLL cannot be loaded, both entry points keep their null initializers, and Usable
    // then returns false.
    DirectDrawLibrary() : module_(LoadLibraryA("DDRAW.DLL"))
    {
        if (!module_)
            return;
        create_ = reinterpret_cast<CreateExFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "DirectDrawCreateEx")));
        enumerate_ = reinterpret_cast<EnumerateExFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "DirectDrawEnumerateExA")));
    }
    // Interfaces obtained from Create run code in this DLL, so callers must release them before
    // the library object goes out of scope.
    ~DirectDrawLibrary()
    {
        if (module_)
            FreeLibrary(module_);
    }
    bool Usable() const { return create_ && enumerate_; }
    // Calls create_ without a check, so Usable must have returned true. A null guid asks for the
    // primary display's driver. The cast is needed because DirectDrawCreateEx takes a non-const
    // GUID pointer.
    IDirectDraw7 *Create(const GUID *guid) const
    {
        void *object = nullptr;
        if (FAILED(create_(const_cast<GUID *>(guid), &object, DirectDraw7Id, nullptr)))
            return nullptr;
        return static_cast<IDirectDraw7 *>(object);
    }
    EnumerateExFunction Enumerate() const { return enumerate_; }

private:
    HMODULE module_;
    CreateExFunction create_ = nullptr;
    EnumerateExFunction enumerate_ = nullptr;
};

// Runs once per device during the enumeration and records only its GUID, or the fact that it had
// none; the two name strings are ignored because PlatformDisplayDevices fills in Description
// later. Returning TRUE keeps the enumeration going.
static BOOL WINAPI CollectDisplay(GUID *guid, LPSTR, LPSTR, LPVOID context, HMONITOR)
{
    PlatformDevice device;
    device.Primary = guid == nullptr;
    if (guid)
        device.Guid = *guid;
    static_cast<std::vector<PlatformDevice> *>(context)->push_back(device);
    return TRUE;
}

// Works in two passes: the enumeration collects the devices, then each one is opened in turn to
// read its identifier. Any failure along the way discards the whole list, so a caller gets a
// description from every device or no devices at all.
std::vector<PlatformDevice> PlatformDisplayDevices()
{
    DirectDrawLibrary library;
    std::vector<PlatformDevice> devices;
    if (!library.Usable() ||
        FAILED(library.Enumerate()(CollectDisplay, &devices,
                                   DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES)))
        return {};
    for (PlatformDevice &device : devices) {
        // The primary device was reported without a GUID, and its zeroed Guid field is not a
        // device's id, so a null pointer is passed for it.
        IDirectDraw7 *directDraw = library.Create(device.Primary ? nullptr : &device.Guid);
        if (!directDraw)
            return {};
        DDDEVICEIDENTIFIER2 identifier = {};
        HRESULT result = directDraw->GetDeviceIdentifier(&identifier, 0);
        // Released before the result is tested, so the early return below leaves no interface open
        // when the library is unloaded.
        directDraw->Release();
        if (FAILED(result))
            return {};
        device.Description = identifier.szDescription;
    }
    return devices;
}

static HRESULT CALLBACK CollectRenderer(char *description, char *, D3DDEVICEDESC7 *desc, void *context)
{
    PlatformDevice device;
    device.Description = description;
    device.Guid = desc->deviceGUID;
    // The capability is one bit of a mask; comparing the masked value with zero turns it into a
    // plain bool.
    device.Hardware = (desc->dwDevCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
    static_cast<std::vector<PlatformDevice> *>(context)->push_back(device);
    return D3DENUMRET_OK;
}

std::vector<PlatformDevice> PlatformDirect3D7Devices()
{
    DirectDrawLibrary library;
    std::vector<PlatformDevice> devices;
    // The null guid selects the primary display, whose Direct3D 7 devices are the ones listed.
    IDirectDraw7 *directDraw = library.Usable() ? library.Create(nullptr) : nullptr;
    if (!directDraw)
        return {};
    IDirect3D7 *direct3D = nullptr;
    if (SUCCEEDED(directDraw->QueryInterface(Direct3D7Id, reinterpret_cast<void **>(&direct3D)))) {
        // The callback may already have added devices when the enumeration fails, so the partial
        // list is emptied.
        if (FAILED(direct3D->EnumDevices(CollectRenderer, &devices)))
            devices.clear();
        direct3D->Release();
    }
    directDraw->Release();
    return devices;
}

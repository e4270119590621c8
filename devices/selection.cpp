// The selection rules: the default devices of a driver variant, and the
// saved identities mapped back to list positions.
#include "devices/selection.h"

#include "common/device_catalogue.h"
#include "devices/display_devices.h"
#include "devices/render_devices.h"
#include "settings/settings.h"

void ResetDeviceSelection(uint32_t type)
{
    if (type != Settings.CurrentDriver) {
        Settings.CurrentDriver = type;
        // A failure has been reported and leaves its list empty; the
        // defaults are then taken from what is listed.
        EnumerateDisplayDevices(type);
        EnumerateRenderDevices(type);
    }
    Settings.CurrentDriver = type;
    if (type == DRIVER_DISABLED) {
        DeviceCatalogue.SelectedRender = 0;
        DeviceCatalogue.SelectedDisplay = 0;
        Settings.Rendering = RENDER_NONE;
        return;
    }
    Settings.DDGuid = DeviceCatalogue.DisplayDevices[0].Guid;
    Settings.Adapter = 0;
    DeviceCatalogue.SelectedDisplay = 0;

    DeviceCatalogue.SelectedRender = 0;
    Settings.Rendering = RENDER_SOFTWARE;
    for (int i = 0; i < DeviceCatalogue.RenderCount; ++i) {
        if (DeviceCatalogue.RenderDevices[i].IsHardware) {
            DeviceCatalogue.SelectedRender = i;
            Settings.Rendering = RENDER_HARDWARE;
            break;
        }
    }
    Settings.D3DGuid = DeviceCatalogue.RenderDevices[DeviceCatalogue.SelectedRender].Guid;
}

int ResolveSavedSelection()
{
    if (Settings.CurrentDriver == DRIVER_DISABLED) {
        Settings.Rendering = RENDER_NONE;
        DeviceCatalogue.SelectedRender = 0;
        DeviceCatalogue.SelectedDisplay = 0;
        return 1;
    }
    // A saved display device that is no longer listed falls back to the
    // first; the saved Adapter or DDGuid itself is kept.
    DeviceCatalogue.SelectedDisplay = DisplaySelectionFor(Settings.CurrentDriver, 0);

    if (Settings.Rendering == RENDER_API_ONLY) {
        // The entry just past the software devices of the Settings page.
        DeviceCatalogue.SelectedRender = DeviceCatalogue.LastSoftwareEntry + 1;
        return 1;
    }
    DeviceCatalogue.SelectedRender = 0;
    for (int i = 0; i < DeviceCatalogue.RenderCount; ++i) {
        if (GuidEqual(DeviceCatalogue.RenderDevices[i].Guid, Settings.D3DGuid)) {
            DeviceCatalogue.SelectedRender = i;
            return 1;
        }
    }
    return 0;
}

int DisplaySelectionFor(uint32_t driver, int fallback)
{
    switch (driver) {
    case DRIVER_DX8:
    case DRIVER_DX9:
        // A saved position that is no longer listed (an adapter removed
        // since) falls back to the first entry, as an unknown GUID does.
        return Settings.Adapter < (uint32_t)DeviceCatalogue.DisplayCount ? (int)Settings.Adapter : 0;
    case DRIVER_DISABLED:
        return 0;
    default:
        for (int i = 0; i < DeviceCatalogue.DisplayCount; ++i) {
            if (GuidEqual(DeviceCatalogue.DisplayDevices[i].Guid, Settings.DDGuid))
                return i;
        }
        return fallback;
    }
}

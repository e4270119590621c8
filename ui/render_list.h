// What the Settings page's rendering controls show: the entries of its
// software list, which of them is selected, which rendering option is
// checked and whether the list can be used, worked out from the
// catalogue's rendering list and the saved rendering device. The page only
// draws the result.
#pragma once

#include "common/device_catalogue.h"
#include "settings/settings.h"

// Software-list entries that name no rendering device.
enum {
    RENDER_ENTRY_DEFAULT = -1,   // "(Default OpenGL Rendering Device)", for an empty rendering list
    RENDER_ENTRY_API_ONLY = -2,  // "OpenGL API Rendering Only (No Direct3D)"
};
// Every device of a full list, then the API-only entry.
enum { MaxRenderListEntries = MaxRenderDevices + 1 };

struct RenderListPlan {
    int Entries[MaxRenderListEntries];  // a rendering-device index, or one of the entries above
    int EntryCount;
    int Selection;            // the position selected in the software list
    int HardwareChecked;      // 1: the hardware option is checked, 0: the software option
    int SoftwareListEnabled;  // the software list can be used
    // What the fill leaves in the catalogue and the page's state.
    int SelectedRender;
    int ListedHardwareIndex;  // the last device with IsHardware, which the hardware option stands for; -1 for none
    int LastSoftwareEntry;    // the position of the last software device, -1 for none
    int NoHardwareDevice;
    int NoSoftwareDevice;
};

// The plan for the catalogue's rendering list, the saved CurrentDriver,
// Rendering and D3DGuid of settings, and whether a driver variant is
// selected (driverEnabled). The saved device is chosen where its GUID is
// listed; API-only rendering chooses the API-only entry whatever D3DGuid
// holds; otherwise the hardware device, else the first entry. A chosen
// software device or the API-only entry enables the list as driverEnabled
// says; the hardware option disables it.
void PlanRenderList(const DeviceCatalogueRecord &catalogue, const SettingsRecord &settings, int driverEnabled,
                    RenderListPlan *plan);

// Planning what the Settings page's rendering controls show, from the
// rendering list and the settings.
#include "ui/render_list.h"

static void AddEntry(RenderListPlan *plan, int entry)
{
    if (plan->EntryCount < MaxRenderListEntries)
        plan->Entries[plan->EntryCount++] = entry;
}

// The hardware option or the software option, with what each does to the
// software list.
static void CheckOption(RenderListPlan *plan, int hardware, int driverEnabled)
{
    plan->HardwareChecked = hardware;
    plan->SoftwareListEnabled = hardware ? 0 : driverEnabled;
}

void PlanRenderList(const DeviceCatalogueRecord &catalogue, const SettingsRecord &settings, int driverEnabled,
                    RenderListPlan *plan)
{
    *plan = {};
    plan->SelectedRender = catalogue.SelectedRender;
    plan->ListedHardwareIndex = -1;
    plan->LastSoftwareEntry = -1;
    plan->NoHardwareDevice = 1;
    plan->NoSoftwareDevice = 1;
    int pending = 0;
    int found = 0;

    if (catalogue.RenderCount <= 0) {
        AddEntry(plan, RENDER_ENTRY_DEFAULT);
        plan->SelectedRender = 0;
    }
    // The hardware option stands for the last device with IsHardware; the
    // software list holds every other device. The saved device is found by
    // its GUID; should two devices carry it, the later one counts.
    for (int i = 0; i < catalogue.RenderCount && i < MaxRenderDevices; ++i) {
        const RenderDevice &device = catalogue.RenderDevices[i];
        int chosen = GuidEqual(device.Guid, settings.D3DGuid);
        if (device.IsHardware) {
            plan->ListedHardwareIndex = i;
            plan->NoHardwareDevice = 0;
        } else {
            AddEntry(plan, i);
            ++plan->LastSoftwareEntry;
            plan->NoSoftwareDevice = 0;
        }
        if (chosen) {
            CheckOption(plan, device.IsHardware != 0, driverEnabled);
            plan->SelectedRender = i;
            pending = device.IsHardware ? 0 : plan->LastSoftwareEntry;
            found = 1;
        }
    }

    if (settings.CurrentDriver != DRIVER_DISABLED) {
        AddEntry(plan, RENDER_ENTRY_API_ONLY);
        // The entry past the software devices, whatever D3DGuid holds; the
        // selection in the catalogue stays as it was.
        if (settings.Rendering == RENDER_API_ONLY) {
            CheckOption(plan, 0, driverEnabled);
            plan->Selection = plan->LastSoftwareEntry + 1;
            return;
        }
    }
    if (found) {
        plan->Selection = pending;
    } else if (plan->ListedHardwareIndex >= 0) {
        CheckOption(plan, 1, driverEnabled);
        plan->SelectedRender = plan->ListedHardwareIndex;
    } else {
        CheckOption(plan, 0, driverEnabled);
        plan->SelectedRender = 0;
    }
}

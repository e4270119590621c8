// The device catalogue's and the configuration window's variables as the
// program starts with them, read in a process of its own before anything
// has run, so that no test's reset of them stands in for the program's
// own values.
#include <windows.h>
#include <stdio.h>

#include "devices/catalogue.h"
#include "probe/probe.h"
#include "ui/property_sheet.h"
#include "ui/settings_page.h"

static long NonzeroBytes(const void *data, size_t size)
{
    long count = 0;
    for (size_t i = 0; i < size; ++i)
        count += static_cast<const unsigned char *>(data)[i] != 0;
    return count;
}

// kst_probe StartValues REPORT: one "name value" line per variable into
// the file REPORT; an array reports how many of its bytes are not zero, a
// handle or an interface 1 when it is set.
KST_PROBE(StartValues)
{
    if (argc < 1)
        return 2;
    FILE *report = fopen(argv[0], "wb");
    if (!report)
        return 2;
    const struct {
        const char *Name;
        long Value;
    } values[] = {
        {"DisplayDevices", NonzeroBytes(DeviceCatalogue.DisplayDevices, sizeof DeviceCatalogue.DisplayDevices)},
        {"DisplayCount", DeviceCatalogue.DisplayCount},
        {"RenderDevices", NonzeroBytes(DeviceCatalogue.RenderDevices, sizeof DeviceCatalogue.RenderDevices)},
        {"RenderCount", DeviceCatalogue.RenderCount},
        {"SelectedDisplay", DeviceCatalogue.SelectedDisplay},
        {"SelectedRender", DeviceCatalogue.SelectedRender},
        {"ListedHardwareIndex", DeviceCatalogue.ListedHardwareIndex},
        {"LastSoftwareEntry", DeviceCatalogue.LastSoftwareEntry},
        {"DisplayListDriver", DeviceCatalogue.DisplayListDriver},
        {"RenderListDriver", DeviceCatalogue.RenderListDriver},
        {"DirectDrawInterface", DeviceCatalogue.DirectDrawInterface != nullptr},
        {"Direct3DInterface", DeviceCatalogue.Direct3DInterface != nullptr},
        {"SheetWindow", SheetState.SheetWindow != nullptr},
        {"CurrentPageIndex", SheetState.CurrentPageIndex},
        {"SettingsPageWindow", SheetState.SettingsPageWindow != nullptr},
        {"AdvancedPageWindow", SheetState.AdvancedPageWindow != nullptr},
        {"PagesDirty", SheetState.PagesDirty},
        {"SettingsSaved", SheetState.SettingsSaved},
        {"CenterPending", SheetState.CenterPending},
        {"DriverEnabled", SheetState.DriverEnabled},
        {"NoHardwareDevice", SettingsPageState.NoHardwareDevice},
        {"NoSoftwareDevice", SettingsPageState.NoSoftwareDevice},
    };
    for (const auto &value : values)
        fprintf(report, "%s %ld\n", value.Name, value.Value);
    fclose(report);
    return 0;
}

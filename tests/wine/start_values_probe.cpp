// The device catalogue's and the configuration window's variables as the
// program starts with them, read in a process of its own before anything
// has run, so that no test's reset of them stands in for the program's
// own values.
#include <windows.h>
#include <stdio.h>

#include "common/device_catalogue.h"
#include "probe/probe.h"
#include "ui/settings_page.h"
#include "ui/sheet_state.h"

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
    // Each variable by the name the program gives it.
#define NUMBER(record, member) {#member, (long)record.member}
#define SET(record, member) {#member, record.member != nullptr}
#define BYTES(record, member) {#member, NonzeroBytes(record.member, sizeof record.member)}
    const struct {
        const char *Name;
        long Value;
    } values[] = {
        BYTES(DeviceCatalogue, DisplayDevices),
        NUMBER(DeviceCatalogue, DisplayCount),
        BYTES(DeviceCatalogue, RenderDevices),
        NUMBER(DeviceCatalogue, RenderCount),
        NUMBER(DeviceCatalogue, SelectedDisplay),
        NUMBER(DeviceCatalogue, SelectedRender),
        NUMBER(DeviceCatalogue, ListedHardwareIndex),
        NUMBER(DeviceCatalogue, LastSoftwareEntry),
        NUMBER(DeviceCatalogue, DisplayListDriver),
        NUMBER(DeviceCatalogue, RenderListDriver),
        SET(DeviceCatalogue, DirectDrawInterface),
        SET(DeviceCatalogue, Direct3DInterface),
        SET(SheetState, SheetWindow),
        NUMBER(SheetState, CurrentPageIndex),
        SET(SheetState, SettingsPageWindow),
        SET(SheetState, AdvancedPageWindow),
        NUMBER(SheetState, PagesDirty),
        NUMBER(SheetState, SettingsSaved),
        NUMBER(SheetState, CenterPending),
        NUMBER(SheetState, DriverEnabled),
        NUMBER(SettingsPageState, NoHardwareDevice),
        NUMBER(SettingsPageState, NoSoftwareDevice),
    };
#undef NUMBER
#undef SET
#undef BYTES
    for (const auto &value : values)
        fprintf(report, "%s %ld\n", value.Name, value.Value);
    fclose(report);
    return 0;
}

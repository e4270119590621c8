// Scenarios that open the real configuration window in a process of their
// own: for what ends the process, for runs whose DirectX libraries the
// test disables through the environment, and for screenshots.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "probe/probe.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/display_keys.h"
#include "support/isolation.h"
#include "support/sheet_driver.h"
#include "support/sheet_setup.h"

// The state start-up leaves before the window opens, with the lists of a
// Direct3D variant as Wine reports them, built for driver.
static void PrepareSheet(uint32_t driver)
{
    PrepareSheetOwner();
    Settings.FirstTime = 0;
    ListDirect3DDevices(driver);
}

// Isolates this process as the test that starts it has prepared: its
// registry under the scratch key path, its install and system directories
// under scratch (which ends in a backslash).
static int IsolateRun(const char *scratch, const char *path)
{
    HKEY machine, user;
    return OverridePredefinedKeys(path, &machine, &user) == ERROR_SUCCESS && CopyDisplayKeysIntoIsolatedMachine() &&
           UseScratchInstall(scratch);
}

// OK on the Settings page of the DirectX 9 variant: argv[0] is the scratch
// directory, argv[1] the registry path. Returns only when the apply did not
// end the process.
KST_PROBE(SheetOkOnMain)
{
    if (argc < 2 || !IsolateRun(argv[0], argv[1]))
        return 2;
    PrepareSheet(DRIVER_DX9);
    SheetDriver::Run([](SheetDriver &sheet) {
        sheet.ShowPage(0);
        sheet.Press(PSBTN_OK);
    });
    return 0;
}

// From the DirectX 8 variant to the driver list's position argv[2]; then
// what the page shows goes into the file argv[3] and OK is pressed.
// argv[0] and argv[1] as above.
KST_PROBE(SheetDriverChange)
{
    if (argc < 4 || !IsolateRun(argv[0], argv[1]))
        return 2;
    PrepareSheet(DRIVER_DX8);
    int position = atoi(argv[2]);
    FILE *report = fopen(argv[3], "wb");
    if (!report)
        return 2;
    SheetDriver::Run([&](SheetDriver &sheet) {
        sheet.ShowPage(0);
        sheet.Choose(IDC_DRIVER_LIST, position);
        fprintf(report, "driver list %d\n", sheet.Selection(IDC_DRIVER_LIST));
        fprintf(report, "apply %d\n", sheet.ApplyEnabled() ? 1 : 0);
        fprintf(report, "current driver %u\n", (unsigned)Settings.CurrentDriver);
        fprintf(report, "display entries %d\n", (int)sheet.Entries(IDC_DISPLAY_LIST).size());
        fprintf(report, "notes %s\n", sheet.Text(IDC_NOTES).c_str());
        fclose(report);
        sheet.Press(PSBTN_OK);
    });
    return 0;
}

// The sheet on page argv[0] (0 Main, 1 Advanced, 2 About) for a
// screenshot. Once the page is drawn, the sheet's screen rectangle
// ("left top width height") goes into the file argv[1]; the sheet closes
// when that file is deleted again, or after a minute.
KST_PROBE(ShowSheet)
{
    if (argc < 2)
        return 2;
    PrepareSheet(DRIVER_DX9);
    Settings.Logging = 1;
    Settings.DebugLevel = 1;
    int page = atoi(argv[0]);
    const char *rectFile = argv[1];
    SheetDriver::Run([&](SheetDriver &sheet) {
        sheet.ShowPage(page);
        UpdateWindow(sheet.Sheet());
        sheet.Flush();
        RECT rect;
        GetWindowRect(sheet.Sheet(), &rect);
        FILE *file = fopen(rectFile, "w");
        if (!file)
            return;
        fprintf(file, "%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        fclose(file);
        for (int waited = 0; waited < 60000 && GetFileAttributesA(rectFile) != INVALID_FILE_ATTRIBUTES;
             waited += 100)
            Sleep(100);
    });
    return 0;
}

// Choosing the note the Settings page shows for the configuration.
#include "ui/configuration_notes.h"

#include "common/driver_types.h"
#include "resources/resource.h"

int ConfigurationNoteId(const NotesInput &input)
{
    int note;
    switch (input.Driver) {
    case DRIVER_DX7:
        note = IDS_CONFIGURED_DX7;
        break;
    case DRIVER_DX8:
        note = IDS_CONFIGURED_DX8;
        break;
    case DRIVER_DX9:
        note = IDS_CONFIGURED_DX9;
        break;
    default:
        // Returns at once, so none of the warnings below can replace this text.
        return IDS_PRODUCT_DISABLED;
    }
    if (input.NoHardwareDevice)
        note = IDS_NO_DIRECT3D;
    else if (input.SoftwareChecked)
        note = IDS_SOFTWARE_RENDERING;
    // Not an else: each later test overwrites the note, so the order of these tests is the
    // precedence. Software rendering on a secondary display ends as IDS_FULLSCREEN_ONLY.
    if (!input.DisplayIsPrimary)
        note = IDS_FULLSCREEN_ONLY;
    if (input.LacksFeatures)
        note = IDS_LACKS_FEATURES;
    return note;
}

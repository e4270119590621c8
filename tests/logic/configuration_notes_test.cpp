// Which note the Settings page shows about the chosen configuration.
#include <gtest/gtest.h>

#include "common/driver_types.h"
#include "resources/resource.h"
#include "ui/configuration_notes.h"

TEST(ConfigurationNotes, WarningsTakePrecedence)
{
    struct Case {
        NotesInput Input;
        int Note;
    };
    const Case cases[] = {
        {{DRIVER_DX7, 0, 0, 1, 0}, IDS_CONFIGURED_DX7},
        {{DRIVER_DX8, 0, 0, 1, 0}, IDS_CONFIGURED_DX8},
        {{DRIVER_DX9, 0, 0, 1, 0}, IDS_CONFIGURED_DX9},
        {{DRIVER_DX9, 1, 1, 1, 0}, IDS_NO_DIRECT3D},  // no hardware device, over the software warning
        {{DRIVER_DX9, 0, 1, 1, 0}, IDS_SOFTWARE_RENDERING},
        {{DRIVER_DX9, 1, 1, 0, 0}, IDS_FULLSCREEN_ONLY},  // a secondary display, over both
        {{DRIVER_DX9, 1, 1, 0, 1}, IDS_LACKS_FEATURES},   // lacking features, over everything
        {{DRIVER_DISABLED, 1, 1, 0, 1}, IDS_PRODUCT_DISABLED},
        {{7, 0, 0, 1, 0}, IDS_PRODUCT_DISABLED},  // an unknown driver type counts as disabled
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Note, ConfigurationNoteId(c.Input))
            << "driver " << c.Input.Driver << ", no hardware " << c.Input.NoHardwareDevice << ", software "
            << c.Input.SoftwareChecked << ", primary " << c.Input.DisplayIsPrimary << ", lacking "
            << c.Input.LacksFeatures;
}

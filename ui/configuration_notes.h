// Which note the Settings page shows about the configuration chosen.
#pragma once
#include <stdint.h>

// What the Settings page knows when it picks its configuration note.
struct NotesInput {
    uint32_t Driver;          // a DriverType
    int NoHardwareDevice;     // no rendering device with IsHardware
    int SoftwareChecked;      // the software option is checked
    int DisplayIsPrimary;     // IsPrimary of the selected display device
    int LacksFeatures;        // of the selected display or rendering device
};
// The string id of the note shown: the warnings take precedence over the
// variant's own text, the feature warning over the full-screen warning over
// the rendering warnings.
int ConfigurationNoteId(const NotesInput &input);

// Decisions of the configuration window that need no window: what a page
// shows for a stored value, which configuration note applies, and how the
// controls map back onto the stored settings when the user applies them.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "settings/settings.h"

// The log-level trackbar runs from 0 ("Disabled") to 3, the most verbose.
enum { LogLevelPositions = 4 };
extern const char *const LogLevelNames[LogLevelPositions];

// The trackbar position for a stored Logging and DebugLevel. A DebugLevel
// above 2 while logging is on names no position; it shows as position 1,
// "Errors only": logging stays visibly on, at the defined level nearest to
// the stored one (a larger DebugLevel means less output).
int TrackbarPositionFor(uint32_t logging, uint32_t debugLevel);

// Logging and DebugLevel for a trackbar position and the "Crash-proof
// Logging" box. Position 0 switches logging off and leaves *debugLevel as
// it was; a position outside 0..3 (no trackbar value) is taken as 0.
void LogSettingsForPosition(int position, int crashProof, uint32_t *logging, uint32_t *debugLevel);

// The Advanced page's check boxes and the Settings fields they show, in
// the order an apply reads them; "Enable CAD Precision" is the inverse of
// FastFPU.
struct CheckBoxField {
    int ControlId;
    uint32_t SettingsRecord::*Field;
    int Inverted;  // checked means the field is 0
};
enum { AdvancedCheckBoxCount = 7 };
extern const CheckBoxField AdvancedCheckBoxes[AdvancedCheckBoxCount];
int CheckBoxShows(const CheckBoxField &box, const SettingsRecord &settings);
void StoreCheckBox(const CheckBoxField &box, int checked, SettingsRecord &settings);

// The entries of the two lists; a list's position is the stored value.
enum { TnlListLength = 4, MultisampleListLength = 3 };
extern const char *const TnlNames[TnlListLength];
extern const char *const MultisampleNames[MultisampleListLength];

// The value a list stores: its position while it has one inside its
// length entries, else the value loaded before (a list without a
// selection would hand the driver -1, a value it does not know).
uint32_t ListValueOrKept(int position, int length, uint32_t kept);

// The display record a display-list position names: the position while it
// lies inside the listed entries (count, or the one default entry of an
// empty list), else 0, the first entry, as the saved selection falls back.
int DisplayIndexInRange(int position, int count);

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

// Replaces the %s placeholders of format in order with the texts in
// arguments (count of them; a placeholder past them becomes empty) and
// writes the result into out (size bytes, cut short when it does not fit).
void FormatWithTexts(char *out, size_t size, const char *format, const char *const *arguments, int count);

// The version line's fixed texts.
extern const char VersionMajor[];
extern const char VersionMinor[];
extern const char BuildDate[];

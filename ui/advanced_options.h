// What the Advanced page's check boxes and lists show of the settings and
// store back into them.
#pragma once
#include <stdint.h>

#include "settings/settings.h"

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

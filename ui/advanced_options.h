// What the Advanced page's check boxes and lists show of the settings and
// store back into them.
#pragma once
#include <stdint.h>

#include "resources/resource.h"
#include "settings/settings.h"

// The Advanced page's check boxes and the Settings fields they show, in
// the order an apply reads them; the page shows, reads, enables and marks
// changes for exactly these. "Enable CAD Precision" is the inverse of
// FastFPU.
struct CheckBoxField {
    int ControlId;
    uint32_t SettingsRecord::*Field;
    int Inverted;  // checked means the field is 0
};
inline constexpr CheckBoxField AdvancedCheckBoxes[] = {
    {IDC_MULTITEXTURE, &SettingsRecord::Multitexture, 0},
    {IDC_SYNC_REFRESH, &SettingsRecord::WaitForRetrace, 0},
    {IDC_ALWAYS_BLIT, &SettingsRecord::FullscreenBlit, 0},
    {IDC_MIPMAPPING, &SettingsRecord::UseMipmaps, 0},
    {IDC_CAD_PRECISION, &SettingsRecord::FastFPU, 1},
    {IDC_MULTITHREADED, &SettingsRecord::MultiThreaded, 0},
    {IDC_APP_SETTINGS, &SettingsRecord::AppCustomizations, 0},
};
// 1 for the control id of one of those boxes.
int IsAdvancedCheckBox(int controlId);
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

// What the Advanced page's check boxes and lists show and store.
#include <gtest/gtest.h>

#include "resources/resource.h"
#include "settings/settings.h"
#include "ui/advanced_options.h"

// Checks the conversions between a SettingsRecord and the controls of the page, without a window.
// BoxFor finds a check box's table entry by control id, and CheckBoxShows and StoreCheckBox then
// read and write the setting through that entry. List positions go through ListValueOrKept, which
// keeps the old value when the position is unusable.
static const CheckBoxField &BoxFor(int id)
{
    for (const CheckBoxField &box : AdvancedCheckBoxes) {
        if (box.ControlId == id)
            return box;
    }
    ADD_FAILURE() << "no check box " << id;
    return AdvancedCheckBoxes[0];
}

TEST(AdvancedCheckBoxes, CadPrecisionIsTheInverseOfFastFPU)
{
    SettingsRecord settings = DefaultSettings;
    const CheckBoxField &cad = BoxFor(IDC_CAD_PRECISION);
    settings.FastFPU = 0;
    EXPECT_TRUE(CheckBoxShows(cad, settings));
    settings.FastFPU = 1;
    EXPECT_FALSE(CheckBoxShows(cad, settings));
    StoreCheckBox(cad, 1, settings);
    EXPECT_EQ(0u, settings.FastFPU) << "checked";
    StoreCheckBox(cad, 0, settings);
    EXPECT_EQ(1u, settings.FastFPU) << "clear";

    const CheckBoxField &mipmaps = BoxFor(IDC_MIPMAPPING);
    // Storing a checked box writes 1, so the 4 does not survive.
    settings.UseMipmaps = 4;
    EXPECT_TRUE(CheckBoxShows(mipmaps, settings)) << "any nonzero value shows as checked";
    StoreCheckBox(mipmaps, 1, settings);
    EXPECT_EQ(1u, settings.UseMipmaps);
}

TEST(ListPositions, NoSelectionNeverReachesTheSettings)
{
    EXPECT_EQ(7u, ListValueOrKept(-1, TnlListLength, 7)) << "no selection keeps the loaded value";
    EXPECT_EQ(3u, ListValueOrKept(3, TnlListLength, 0));
    // Position 3 is accepted for the longer list above but lies past the end of this one.
    EXPECT_EQ(1u, ListValueOrKept(3, MultisampleListLength, 1)) << "past the list";
}

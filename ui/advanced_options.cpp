// What the Advanced page's check boxes and lists show of the settings and
// store back into them.
#include "ui/advanced_options.h"

// "Enable CAD Precision" is the inverse of FastFPU.
static int CadPrecisionChecked(uint32_t fastFPU)
{
    return fastFPU == 0;
}

static uint32_t FastFPUForCadPrecision(int checked)
{
    return checked ? 0 : 1;
}

int IsAdvancedCheckBox(int controlId)
{
    for (const CheckBoxField &box : AdvancedCheckBoxes) {
        if (box.ControlId == controlId)
            return 1;
    }
    return 0;
}

int CheckBoxShows(const CheckBoxField &box, const SettingsRecord &settings)
{
    uint32_t value = settings.*box.Field;
    return box.Inverted ? CadPrecisionChecked(value) : value != 0;
}

void StoreCheckBox(const CheckBoxField &box, int checked, SettingsRecord &settings)
{
    settings.*box.Field = box.Inverted ? FastFPUForCadPrecision(checked) : (checked ? 1 : 0);
}

const char *const TnlNames[TnlListLength] = {
    "Auto",
    "Mesa Software TnL",
    "Direct3D Software TnL",
    "Direct3D Hardware TnL",
};

const char *const MultisampleNames[MultisampleListLength] = {
    "Off",
    "Fastest",
    "Nicest",
};

uint32_t ListValueOrKept(int position, int length, uint32_t kept)
{
    if (position >= 0 && position < length)
        return (uint32_t)position;
    return kept;
}

/*
 * Converts between stored settings and what the configuration controls show, and picks or builds
 * the texts displayed beside them. The functions work only on their arguments and constant tables,
 * without window calls. The log-level and check-box conversions come in pairs, one for showing and
 * one for storing, and both halves of a pair must change together. List positions and stored
 * values are the same numbers, so the order of the name tables is part of the stored format.
 */
#include "ui/page_rules.h"

#include "resources/resource.h"

const char *const LogLevelNames[LogLevelPositions] = {
    "Disabled",
    "Errors only",
    "Warnings and Errors",
    "Info, Warnings and Errors",
};

const char VersionMajor[] = "4";
const char VersionMinor[] = "0";
const char BuildDate[] = "Sep 18 2003";

int TrackbarPositionFor(uint32_t logging, uint32_t debugLevel)
{
    if (logging == 0)
        return 0;
    // DebugLevel 0, 1 and 2 give positions 3, 2 and 1, the reverse of the subtraction in
    // LogSettingsForPosition.
    if (debugLevel <= 2)
        return 3 - (int)debugLevel;
    return 1;
}

void LogSettingsForPosition(int position, int crashProof, uint32_t *logging, uint32_t *debugLevel)
{
    if (position <= 0 || position >= LogLevelPositions) {
        *logging = 0;
        return;
    }
    *logging = crashProof ? 2 : 1;
    *debugLevel = (uint32_t)(3 - position);
}

// "Enable CAD Precision" is the inverse of FastFPU.
static int CadPrecisionChecked(uint32_t fastFPU)
{
    return fastFPU == 0;
}

static uint32_t FastFPUForCadPrecision(int checked)
{
    return checked ? 0 : 1;
}

const CheckBoxField AdvancedCheckBoxes[AdvancedCheckBoxCount] = {
    {IDC_MULTITEXTURE, &SettingsRecord::Multitexture, 0},
    {IDC_SYNC_REFRESH, &SettingsRecord::WaitForRetrace, 0},
    {IDC_ALWAYS_BLIT, &SettingsRecord::FullscreenBlit, 0},
    {IDC_MIPMAPPING, &SettingsRecord::UseMipmaps, 0},
    {IDC_CAD_PRECISION, &SettingsRecord::FastFPU, 1},
    {IDC_MULTITHREADED, &SettingsRecord::MultiThreaded, 0},
    {IDC_APP_SETTINGS, &SettingsRecord::AppCustomizations, 0},
};

int CheckBoxShows(const CheckBoxField &box, const SettingsRecord &settings)
{
    uint32_t value = settings.*box.Field;
    // Any nonzero value of a plain field shows as checked, while StoreCheckBox writes only 0 or 1,
    // so a stored 5 comes back as 1.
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
    // The comparison is signed, so -1 is turned away before the cast could make it a huge unsigned
    // value.
    if (position >= 0 && position < length)
        return (uint32_t)position;
    return kept;
}

int DisplayIndexInRange(int position, int count)
{
    // An empty list still shows its one "(Default Display Device)" entry,
    // whose record is the all-zero entry 0.
    int entries = count > 0 ? count : 1;
    if (position >= 0 && position < entries)
        return position;
    return 0;
}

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
        // Leaves before the warnings, which apply only to a selected variant.
        return IDS_PRODUCT_DISABLED;
    }
    if (input.NoHardwareDevice)
        note = IDS_NO_DIRECT3D;
    else if (input.SoftwareChecked)
        note = IDS_SOFTWARE_RENDERING;
    if (!input.DisplayIsPrimary)
        note = IDS_FULLSCREEN_ONLY;
    if (input.LacksFeatures)
        note = IDS_LACKS_FEATURES;
    return note;
}

void FormatWithTexts(char *out, size_t size, const char *format, const char *const *arguments, int count)
{
    // Without room for even the terminator, out is left untouched.
    if (size == 0)
        return;
    size_t used = 0;
    int next = 0;
    // One byte stays reserved for the terminator: size 4, format "v%s" and text "123" give "v12".
    for (const char *p = format; *p && used + 1 < size; ++p) {
        // Only %s is special; any other percent sign is copied as it stands.
        if (p[0] == '%' && p[1] == 's') {
            const char *text = next < count ? arguments[next] : "";
            ++next;
            ++p;
            while (*text && used + 1 < size)
                out[used++] = *text++;
            continue;
        }
        out[used++] = *p;
    }
    out[used] = '\0';
}

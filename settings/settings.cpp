// The settings record's defaults, its value table and the save order, all
// made from the list of values in settings.h, and the install directory's
// rule.
#include "settings/settings.h"

#include <string.h>

#include "common/device_catalogue.h"
#include "common/run_state.h"

// The defaults, field by field, from the list.
#define KST_DEFAULT_READ_BACK(initial) initial,
#define KST_DEFAULT_SAVED_ONLY(initial)
#define KST_DEFAULT(name, kind, initial, source, readBack, savedAs, page) KST_DEFAULT_##readBack(initial)
const SettingsRecord DefaultSettings = {KESTRUNE_SETTINGS_VALUES(KST_DEFAULT)};
#undef KST_DEFAULT

SettingsRecord Settings = DefaultSettings;

const char SettingsKeyPath[] = "Software\\Vantrel Software\\Kestrune";

// A value's row in the table: where a save takes it from, and the field a
// load fills (none for a value saved only).
#define KST_SOURCE_FIELD FROM_SETTINGS, 0
#define KST_SOURCE_ZERO ALWAYS_ZERO, 0
#define KST_SOURCE_DISPLAY(field) FROM_DISPLAY, offsetof(DeviceRecord, field)
#define KST_SOURCE_RENDER(field) FROM_RENDER, offsetof(DeviceRecord, field)
#define KST_READ_READ_BACK(name) 1, offsetof(SettingsRecord, name)
#define KST_READ_SAVED_ONLY(name) 0, 0
#define KST_PAGE_MAIN 1
#define KST_PAGE_OTHER 0
#define KST_ROW(name, kind, initial, source, readBack, savedAs, page) \
    {#name, VALUE_##kind, KST_SOURCE_##source, KST_READ_##readBack(name), KST_PAGE_##page},
const SettingsValue SettingsValues[SettingsValueCount] = {KESTRUNE_SETTINGS_VALUES(KST_ROW)};
#undef KST_ROW

// The order of a save, from each value's place: the list must give every
// place from 1 to the number of values once.
#define KST_PLACE(name, kind, initial, source, readBack, savedAs, page) savedAs,
static constexpr int SavePlaces[SettingsValueCount] = {KESTRUNE_SETTINGS_VALUES(KST_PLACE)};
#undef KST_PLACE

static constexpr int SavePlacesAreComplete()
{
    int seen[SettingsValueCount + 1] = {};
    for (int place : SavePlaces) {
        if (place < 1 || place > SettingsValueCount || seen[place])
            return 0;
        seen[place] = 1;
    }
    return 1;
}
static_assert(SavePlacesAreComplete(), "each value has a place of its own among the saved values, from 1");

static constexpr SaveOrderTable MakeSaveOrder()
{
    SaveOrderTable order = {};
    for (int i = 0; i < SettingsValueCount; ++i)
        order.Index[SavePlaces[i] - 1] = (uint8_t)i;
    return order;
}
const SaveOrderTable SaveOrder = MakeSaveOrder();

size_t FixedSize(const SettingsValue &value)
{
    switch (value.Type) {
    case VALUE_NUMBER:
        return 4;
    case VALUE_GUID:
        return sizeof(GUID);
    default:
        return 0;
    }
}

void StoreReadValue(const SettingsValue &value, const void *data, size_t sizeRead)
{
    if (!value.ReadBack || sizeRead != FixedSize(value))
        return;
    memcpy(reinterpret_cast<char *>(&Settings) + value.FieldOffset, data, sizeRead);
}

int InstallDirFromValue(char *dir, unsigned dirSize, const char *value, unsigned sizeRead)
{
    dir[0] = '\0';
    // The value may or may not carry its terminator; it ends at the first
    // NUL within the bytes read, or after the last byte read.
    size_t length = strnlen(value, sizeRead);
    if (length == 0)
        return 0;
    int needsBackslash = value[length - 1] != '\\';
    if (length + (size_t)needsBackslash + 1 > dirSize)
        return 0;
    memcpy(dir, value, length);
    dir[length] = '\0';
    AppendBackslash(dir, dirSize);
    return 1;
}

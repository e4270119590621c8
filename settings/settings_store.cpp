// Loading and saving the Settings record over a store: the walks over the
// value table, which hold no platform call of their own.
#include "settings/settings_store.h"

#include <stdint.h>
#include <string.h>

#include "common/device_catalogue.h"

// Reads value into its Settings field from an open key. A missing value,
// or one of another size, leaves the field alone.
static void ReadValue(const SettingsStore &store, void *key, const SettingsValue &value)
{
    unsigned char data[sizeof(GUID)];
    size_t size = FixedSize(value);
    if (store.Read(key, value.Name, data, &size))
        StoreReadValue(value, data, size);
}

// The key under first, else the one under second; null when neither opens.
// Reading prefers the user's key, saving the machine's.
static void *OpenEither(const SettingsStore &store, StoreRoot first, StoreRoot second, StoreAccess access)
{
    void *key = store.Open(first, access);
    return key ? key : store.Open(second, access);
}

int LoadSettingsFrom(const SettingsStore &store)
{
    void *key = OpenEither(store, STORE_USER, STORE_MACHINE, STORE_READ);
    if (!key)
        return 0;
    for (const SettingsValue &value : SettingsValues) {
        if (value.ReadBack)
            ReadValue(store, key, value);
    }
    store.Close(key, STORE_READ);
    return 1;
}

int LoadMachineSettingFrom(const SettingsStore &store, const char *valueName)
{
    void *key = store.Open(STORE_MACHINE, STORE_READ);
    if (!key)
        return 0;
    for (const SettingsValue &value : SettingsValues) {
        if (value.ReadBack && strcmp(value.Name, valueName) == 0)
            ReadValue(store, key, value);
    }
    store.Close(key, STORE_READ);
    return 1;
}

// Where the bytes of a value to save are, and how many there are.
static const void *SavedData(const SettingsValue &value, size_t *size)
{
    static const uint32_t Zero = 0;
    const char *data;
    switch (value.Source) {
    case FROM_DISPLAY:
        data = reinterpret_cast<const char *>(&SelectedDisplayRecord()) + value.DeviceOffset;
        break;
    case FROM_RENDER:
        data = reinterpret_cast<const char *>(&SelectedRenderRecord()) + value.DeviceOffset;
        break;
    case ALWAYS_ZERO:
        *size = sizeof Zero;
        return &Zero;
    default:
        data = reinterpret_cast<const char *>(&Settings) + value.FieldOffset;
        break;
    }
    // Names are stored without their terminating NUL, as the driver expects;
    // a device name always ends within its record.
    *size = value.Type == VALUE_NAME ? strnlen(data, DeviceNameSize) : FixedSize(value);
    return data;
}

int SaveSettingsTo(const SettingsStore &store)
{
    void *key = OpenEither(store, STORE_MACHINE, STORE_USER, STORE_WRITE);
    if (!key)
        return 0;
    int ok = 1;
    for (uint8_t index : SaveOrder.Index) {
        const SettingsValue &value = SettingsValues[index];
        size_t size;
        const void *data = SavedData(value, &size);
        if (!store.Write(key, value.Name, value.Type, data, size))
            ok = 0;
    }
    store.Close(key, STORE_WRITE);
    return ok;
}

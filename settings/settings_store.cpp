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

SavedDevices SelectedDevices()
{
    return {&SelectedDisplayRecord(), &SelectedRenderRecord()};
}

// Where the bytes of a value to save are, and how many there are.
static const void *SavedData(const SettingsValue &value, const SavedDevices &devices, size_t *size)
{
    static const uint32_t Zero = 0;
    const char *data;
    switch (value.Source) {
    case FROM_DISPLAY:
    case FROM_RENDER:
        data = reinterpret_cast<const char *>(value.Source == FROM_DISPLAY ? devices.Display : devices.Render) +
               value.DeviceOffset;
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

// Every value into an open key, in the save order; 1 when all were written.
static int WriteValues(const SettingsStore &store, void *key, const SavedDevices &devices)
{
    int ok = 1;
    for (uint8_t index : SaveOrder.Index) {
        const SettingsValue &value = SettingsValues[index];
        size_t size;
        const void *data = SavedData(value, devices, &size);
        if (!store.Write(key, value.Name, value.Type, data, size))
            ok = 0;
    }
    return ok;
}

static int WriteValuesUnder(const SettingsStore &store, void *key, StoreAccess access, const SavedDevices &devices)
{
    int ok = WriteValues(store, key, devices);
    store.Close(key, access);
    return ok;
}

SaveOutcome SaveSettingsTo(const SettingsStore &store, const SavedDevices &devices)
{
    void *machine = store.Open(STORE_MACHINE, STORE_WRITE);
    if (machine == nullptr) {
        // The user's key then holds the values, and the machine's keeps
        // what it had.
        void *user = store.Open(STORE_USER, STORE_WRITE);
        if (user == nullptr)
            return SAVE_FAILED;
        return WriteValuesUnder(store, user, STORE_WRITE, devices) ? SAVED_FOR_USER : SAVE_FAILED;
    }
    int ok = WriteValuesUnder(store, machine, STORE_WRITE, devices);
    void *user = store.Open(STORE_USER, STORE_UPDATE);
    if (user != nullptr) {
        ok = WriteValuesUnder(store, user, STORE_UPDATE, devices) && ok;
    } else if ((user = store.Open(STORE_USER, STORE_READ)) != nullptr) {
        // A copy that loads would read but this save cannot reach.
        store.Close(user, STORE_READ);
        ok = 0;
    }
    return ok ? SAVED_FOR_MACHINE : SAVE_FAILED;
}

// Reads a device's value into its record: a number or a GUID of exactly
// its size, a name of any length that leaves room for its terminator.
static void ReadDeviceValue(const SettingsStore &store, void *key, const SettingsValue &value, DeviceRecord *device)
{
    char data[DeviceNameSize];
    size_t size = value.Type == VALUE_NAME ? DeviceNameSize - 1 : FixedSize(value);
    if (!store.Read(key, value.Name, data, &size) || (value.Type != VALUE_NAME && size != FixedSize(value)))
        return;
    char *field = reinterpret_cast<char *>(device) + value.DeviceOffset;
    memcpy(field, data, size);
    if (value.Type == VALUE_NAME)
        field[size] = '\0';
}

int LoadSavedDevicesFrom(const SettingsStore &store, DeviceRecord *display, DeviceRecord *render)
{
    void *key = OpenEither(store, STORE_USER, STORE_MACHINE, STORE_READ);
    if (!key)
        return 0;
    for (const SettingsValue &value : SettingsValues) {
        if (value.Source == FROM_DISPLAY || value.Source == FROM_RENDER)
            ReadDeviceValue(store, key, value, value.Source == FROM_DISPLAY ? display : render);
    }
    store.Close(key, STORE_READ);
    return 1;
}

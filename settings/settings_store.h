// Loading and saving the Settings record over a store of a few calls: the
// walks over the value table, with their order, sizes and the fallback
// between the user's key and the machine's, apart from the registry that
// holds the values (settings/registry_store.cpp).
#pragma once
#include <stddef.h>

#include "common/device_catalogue.h"
#include "settings/settings.h"

enum StoreRoot {
    STORE_USER,     // HKEY_CURRENT_USER
    STORE_MACHINE,  // HKEY_LOCAL_MACHINE
};
enum StoreAccess {
    STORE_READ,
    STORE_WRITE,   // the key is created when it is missing, and flushed on closing
    STORE_UPDATE,  // an existing key only, never created; flushed on closing
};

// The settings key under either root, as the walks use it.
struct SettingsStore {
    // The key under root; null when it cannot be opened (or, for writing,
    // created).
    void *(*Open)(StoreRoot root, StoreAccess access);
    // Reads value name into data, *size bytes at most; 1 with the size read
    // in *size, 0 when the value is missing or larger.
    int (*Read)(void *key, const char *name, void *data, size_t *size);
    // Writes size bytes as value name of kind type; 1 when written.
    int (*Write)(void *key, const char *name, SettingsValueType type, const void *data, size_t size);
    void (*Close)(void *key, StoreAccess access);
};

// Fills Settings from the user's key, else the machine's, each value read
// back in the table's order, by StoreReadValue's size rule; 0 when neither
// key opens, which leaves Settings as it was.
int LoadSettingsFrom(const SettingsStore &store);

// Reads the value named valueName from the machine's key alone into its
// field, by the same rule. 0 when the machine has no settings key; a
// missing value leaves its field as it was and still gives 1.
int LoadMachineSettingFrom(const SettingsStore &store, const char *valueName);

// The devices whose facts a save writes ("Primary", "DDGuid", "DDName";
// "D3DGuid", "D3DName", "D3DHardware"): the catalogue's selection, or
// records of what is saved already.
struct SavedDevices {
    const DeviceRecord *Display;
    const DeviceRecord *Render;
};
SavedDevices SelectedDevices();

// Where a save left the values. Only the machine's key is read by every
// later reader: "-filter" at each start of Windows 2000/XP, other users,
// the driver of a service.
enum SaveOutcome {
    SAVE_FAILED,        // no key could be written, or a value was not written
    SAVED_FOR_MACHINE,  // every value in the machine's key, and in the user's where it has one
    SAVED_FOR_USER,     // the machine's key could not be created: every value in the user's key alone
};

// Writes every value, in the save order, to the machine's key, else the
// user's; every value is written even after one failed. A save that
// reaches the machine's key writes the same values over a copy in the
// user's key, which loads read first and which would otherwise hide it;
// a copy that exists but cannot be written fails the save.
SaveOutcome SaveSettingsTo(const SettingsStore &store, const SavedDevices &devices = SelectedDevices());

// Reads the saved device facts, from the key a load reads, into display
// and render, each field only when its value is there and of its size
// (a name of any length up to the record's). 0 when neither key opens,
// which leaves both records as they were.
int LoadSavedDevicesFrom(const SettingsStore &store, DeviceRecord *display, DeviceRecord *render);

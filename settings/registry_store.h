// The settings in the registry: loading and saving the Settings record,
// and single values of the machine's key.
#pragma once
#include <windows.h>

#include "settings/settings_store.h"

// The settings key under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, as the
// store that the load and save walk over (settings/settings_store.h).
extern const SettingsStore RegistryStore;

// Fills Settings from the settings key (the user's first, else the
// machine's) and sets the install directory; 0 when neither root has the
// key, which leaves Settings as it was.
int LoadSettings();

// Fills Settings from the settings key as LoadSettings does, leaving the
// install directory as it is: what other runs saved since the start.
int ReloadSettings();

// The settings as this run last found them saved in its turn: read there,
// or written there by its own save. A later turn that reads other values
// of the Main page knows that another run has switched since.
extern SettingsRecord SavedSettings;

// Writes every value of the list (to the machine's key first, else the
// user's, and over the user's copy where there is one), with the facts of
// devices, and registers the OpenGL driver. A failure is the caller's to
// report (ReportSettingsNotSaved).
SaveOutcome SaveSettings(const SavedDevices &devices = SelectedDevices());

// The device facts as saved, from the key a load reads, over display and
// render; 0 when there is no settings key.
int LoadSavedDevices(DeviceRecord *display, DeviceRecord *render);

// Reads one value under HKEY_LOCAL_MACHINE; *size is the buffer's size on
// entry and the number of bytes read on return. A value longer than the
// buffer gives 0 with *size the size it needs, more than the buffer's.
int ReadMachineValue(const char *subKey, const char *valueName, char *buffer, unsigned *size);

// Reads the settings value named valueName from the machine's settings key
// alone into its Settings field, by the same size rule as LoadSettings ("-filter"
// reads "CurrentDriver" so). 0 when the machine has no settings key; a
// missing value leaves its field as it was and still gives 1.
int LoadMachineSetting(const char *valueName);

// Putting the program's process-wide variables back to their start values
// between tests.
#include "support/program_state.h"

#include "activation/dll_switch.h"
#include "common/device_catalogue.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "settings/settings.h"

namespace {

// Collects tables of variables and their start values, and copies the start values back on
// request. Static StateReset objects add their tables while the program initialises, and
// ResetProgramState walks them in the order they were added. Only pointers are kept, so the tables
// must last as long as resets are made.
struct Registration {
    const StartValue *Values;
    size_t Count;
    void (*Before)();
};
enum { MaxRegistrations = 8 };
Registration Registrations[MaxRegistrations];
// Zero before any constructor runs, so StateReset objects in other files may register in any order
// of initialisation.
int RegistrationCount;

// The records of the portable code, which the native tests reset too.
const StartValue FoundationStartValues[] = {
    StartValueOf(Settings, DefaultSettings),
    StartValueOf(RunFlags, InitialRunFlags),
    StartValueOf(OsKind, InitialOsKind),
    StartValueOf(AppPaths, InitialAppPaths),
    StartValueOf(DeviceCatalogue, InitialDeviceCatalogue),
    StartValueOf(DriverInPlace, InitialDriverInPlace),
};
StateReset FoundationReset(FoundationStartValues);

}  // namespace

StateReset::StateReset(const StartValue *values, size_t count, void (*before)())
{
    if (RegistrationCount < MaxRegistrations)
        Registrations[RegistrationCount++] = {values, count, before};
}

void ResetProgramState()
{
    for (int i = 0; i < RegistrationCount; ++i) {
        const Registration &registration = Registrations[i];
        // Runs while this registration's variables still hold their old values, such as handles to
        // be closed.
        if (registration.Before)
            registration.Before();
        // A plain byte copy: no destructor or assignment runs, so the variables must be types that
        // can be copied this way.
        for (size_t k = 0; k < registration.Count; ++k)
            memcpy(registration.Values[k].Variable, registration.Values[k].Initial, registration.Values[k].Size);
    }
}

// Putting a driver variant in place as the "opengl32.dll" applications load.
#pragma once
#include <stdint.h>

#include "common/driver_types.h"

// What became of a switch, for a caller that tells the user why it failed.
enum ActivationOutcome {
    ACTIVATION_DONE,                 // the configuration is in place
    ACTIVATION_UNKNOWN_TYPE,         // a value above 3 names no driver type
    ACTIVATION_FILE_MISSING,         // the file to put in place is not installed (or its path is too long)
    ACTIVATION_DLL_NOT_REPLACED,     // "opengl32.dll" could not be replaced: in use, a full disk, no rights
    ACTIVATION_REDIRECTION_REFUSED,  // the DLL is in place, but the helper refused to switch the redirection
};
struct ActivationReport {
    ActivationOutcome Outcome;
    const char *MissingFile;  // ACTIVATION_FILE_MISSING: its name in the install directory
    int RedirectionOn;        // ACTIVATION_REDIRECTION_REFUSED: the request refused was "on"
};

// 1 when the configuration for type (a DriverType) is in place; else 0,
// and *report, when given, says why. Either way DriverInPlace says what is
// in effect afterwards.
int ActivateDriver(uint32_t type, ActivationReport *report = nullptr);

// The driver type in effect on the machine: the variant whose DLL
// applications load (on 2000/XP the product directory's, with the
// redirection on), or DRIVER_DISABLED for the system's own. A run sets it
// to what it finds when it has its turn (the choice saved then, which runs
// leave in agreement with the DLL), and every ActivateDriver keeps it up
// to date, so that what a run saves can name what is in place.
extern uint32_t DriverInPlace;
inline constexpr uint32_t InitialDriverInPlace = DRIVER_DISABLED;

// What is in effect once a switch from before to type ended with outcome.
// A switch that did not replace the DLL left the old one whole; a refused
// redirection request left the redirection as it was, so the variant just
// copied into the product directory is in effect only where the
// redirection was on already.
uint32_t DriverInPlaceAfter(uint32_t before, uint32_t type, ActivationOutcome outcome);

// 1 when directory immediately followed by fileName names an existing file.
int FileExists(const char *directory, const char *fileName);

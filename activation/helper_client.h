// The client of the helper kernel driver that switches the redirection of
// "opengl32.dll" to the product directory on Windows 2000/XP.
#pragma once

// Switches the redirection on (nonzero) or off; acts only on NT 5 and later.
// Always 1; a helper that cannot be reached ends the process.
int SetRedirection(int on);

// Opens the helper once, then sends the redirection request on the NT
// family; without a helper there it ends the process.
void RequestRedirection(int on);

// The once-only open sequence: the device, its version, the current
// directory and KAVEL_PATH, and the start request on the NT family.
void OpenHelper();

// Shows message under "Fatal Error!", even in a silent run, and ends the
// process with exit code 1.
[[noreturn]] void HelperFatal(const char *message);

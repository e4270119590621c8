// The client of the helper kernel driver that switches the redirection of
// "opengl32.dll" to the product directory on Windows 2000/XP.
#pragma once

// Switches the redirection on (nonzero) or off; acts only on NT 5 and later.
// Always 1; a helper that cannot be reached ends the process.
int SetRedirection(int on);

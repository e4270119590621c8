// Applying the configuration window.
#pragma once

// Commits the pages' controls to Settings, puts the chosen driver variant
// in place and saves; a DLL that cannot be replaced ends the program. 0
// when the run could not have its turn and so applied nothing (it said
// so): the window stays open for the user to try again.
int ApplyChanges();

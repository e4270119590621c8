// Applying the configuration window.
#pragma once

// Commits the pages' controls to Settings, puts the chosen driver variant
// in place and saves; a DLL that cannot be replaced ends the program.
void ApplyChanges();

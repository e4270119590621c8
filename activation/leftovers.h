// The clean-up of the files that a run killed part way left beside
// "opengl32.dll" (their names: activation/leftover_names.h). Portable: the
// directory is listed through the platform steps.
#pragma once

// When directory (which ends in a separator) has no DLL at destination,
// puts back the first old DLL moved aside there that can be moved: a run
// killed between the two moves of the Windows 9x replace left the machine
// without its "opengl32.dll".
void PutBackMovedAsideDll(const char *directory, const char *destination);

// Removes the program's files from directory, which holds the DLL at
// destination: new files being written always, moved-aside and earlier
// files only while a DLL is in place, since while it is missing such a
// file may be the only copy of it. What cannot be removed (a run that went
// on without its turn still has it open) stays for a later switch. No
// other file is touched.
void RemoveLeftovers(const char *directory, const char *destination);

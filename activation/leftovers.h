// The files a switch makes beside "opengl32.dll" while it works, and the
// clean-up of those that a run killed part way left behind. Portable: the
// directory is listed through the platform steps.
#pragma once
#include <stddef.h>

// The program's own names are "~kst", four hex digits, a dot and one of
// these extensions: an 8.3 name (the system directory of Windows 9x may
// have no long names) exactly as long as "opengl32.dll", so that it fits
// wherever the destination's path fits.
enum LeftoverKind {
    LEFTOVER_NONE,     // not one of the program's names: never touched
    LEFTOVER_NEW,      // ".new": a new DLL being written, whole or not
    LEFTOVER_OLD,      // ".old": an old DLL that the Windows 9x replace moved aside, always whole
    LEFTOVER_EARLIER,  // ".tmp": earlier versions' name for both, which cannot be told apart
};
enum { LeftoverNameLength = 12, LeftoverNumbers = 0x10000 };

// Writes the name of the given kind (not LEFTOVER_NONE) and number (taken
// modulo LeftoverNumbers) to out, size bytes at most.
int FormatLeftoverName(char *out, size_t size, LeftoverKind kind, unsigned number);

// The kind of a file name as a directory listing gives it. Windows file
// names ignore case, so the pattern does too.
LeftoverKind LeftoverKindOf(const char *name);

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

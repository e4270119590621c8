// The names of the files a switch makes beside "opengl32.dll" while it
// works: made by the platform's file steps, recognised by the clean-up.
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

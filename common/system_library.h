// Loading the system's own DLLs from the system directory. For a bare name
// the platform looks in the program's own folder before the system
// directory, so a file of a system DLL's name lying beside the program (a
// downloads folder it was unpacked into) would run in its place, on
// 2000/XP with the rights of the administrator who runs this program.
#pragma once
#include <windows.h>

#include <stddef.h>

// Writes into out (size bytes) the name that LoadSystemLibrary gives
// LoadLibraryA for the bare file name: the system directory's file by its
// full path, or the bare name itself when the program's activation context
// redirects it (the common controls 6 that the manifest asks for on XP,
// which the loader then takes from the side-by-side store, never from the
// program's folder). Returns 0 and leaves out (size at least 1) empty when
// the name does not fit or the system directory is not known.
int SystemLibraryLoadName(const char *name, char *out, size_t size);

// Loads the system's DLL of that bare file name as above; null when it
// cannot be loaded. Delay-loaded DLLs (USER32, COMCTL32) are loaded so too.
HMODULE LoadSystemLibrary(const char *name);

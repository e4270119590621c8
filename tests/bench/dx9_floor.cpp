// The floor of a silent "-dx9" run whose DLL is already in place: only the
// platform work that such a run cannot do without, done the shortest way.
//
//   bench_dx9_floor.exe SOURCE DESTINATION
//
// In the order the program makes it: the single-instance check, DirectDraw
// and its entry points, the settings reads, Direct3D 9 with adapter 0's
// identifier and the four windowed HAL checks, the listing of the
// destination's directory for leftovers, the comparison of the two DLL
// files in the program's pieces (they are equal), and the save: 26 values
// and the driver registration, each key flushed (to keys of its own, so
// that it never changes what the program reads). Exit code 0 when
// everything worked, 1 otherwise.
#include <windows.h>

#include "platform_work.h"

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    FindInstanceWindow();
    HMODULE ddraw = nullptr;
    int ok = LoadDirectDraw(&ddraw);
    ReadSettings();
    ok = ProbeAdapterZero() && ok;
    char directory[MAX_PATH];
    lstrcpynA(directory, argv[2], MAX_PATH);
    if (char *name = strrchr(directory, '\\'))
        name[1] = '\0';
    ok = ListLeftovers(directory) && ok;
    ok = CompareInPieces(argv[1], argv[2]) && ok;
    ok = WriteSettings() && ok;
    if (ddraw)
        FreeLibrary(ddraw);
    return ok ? 0 : 1;
}

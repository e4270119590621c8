// The floor of a silent "-dx9" run whose DLL is already in place: only the
// platform work that such a run cannot do without, done the shortest way.
//
//   bench_dx9_floor.exe SOURCE DESTINATION [PHASES]
//
// In the order the program makes it: the single-instance check, DirectDraw
// and its entry points, the settings reads, Direct3D 9 with adapter 0's
// identifier and the four windowed HAL checks, and in the run's turn (a
// named mutex) the settings read again and the single-instance check made
// again, the listing of the destination's directory for leftovers, the
// comparison of the two DLL files in the program's pieces (they are
// equal), and the save: every value, the look for a user's copy and the
// driver registration, each key flushed (to keys of its own, so that it
// never changes what the program reads). With PHASES it appends one line to that file: the microseconds
// from the start of main to the end of each of those eight steps, which
// tells where such a run's time goes. Exit code 0 when everything worked, 1 otherwise.
#include <windows.h>

#include "bench_clock.h"
#include "platform_work.h"

enum { PhaseCount = 8 };

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    long long start = NowMicros(), ends[PhaseCount];
    int phase = 0;
    FindInstanceWindow();
    ends[phase++] = NowMicros();
    HMODULE ddraw = nullptr;
    int ok = LoadDirectDraw(&ddraw);
    ends[phase++] = NowMicros();
    ReadSettings();
    ends[phase++] = NowMicros();
    ok = ProbeAdapterZero() && ok;
    ends[phase++] = NowMicros();
    HANDLE turn = TakeTurn();
    ReadSettings();
    FindInstanceWindow();
    ends[phase++] = NowMicros();
    ListLeftoversBeside(argv[2]);
    ends[phase++] = NowMicros();
    ok = CompareInPieces(argv[1], argv[2]) && ok;
    ends[phase++] = NowMicros();
    ok = WriteSettings() && ok;
    GiveTurnBack(turn);
    ends[phase++] = NowMicros();
    if (ddraw)
        FreeLibrary(ddraw);
    if (argc == 4) {
        FILE *file = fopen(argv[3], "a");
        if (!file)
            return 1;
        for (long long end : ends)
            fprintf(file, "%lld ", end - start);
        fprintf(file, "\n");
        fclose(file);
    }
    return ok ? 0 : 1;
}

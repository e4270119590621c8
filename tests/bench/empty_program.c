/* The floor of every run: a Win32 GUI program, linked as Kestrune.exe is,
   that does nothing and returns 0. What it costs is what Windows (here
   Wine) charges for starting and ending any process. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    return 0;
}

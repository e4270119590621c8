// The DirectDraw entry points. Start-up loads "DDRAW.DLL" and resolves them;
// the enumerations call DirectDraw only through these pointers, each named
// after the export it holds and null until resolved.
#pragma once
#include <windows.h>
#include <ddraw.h>

typedef HRESULT(WINAPI *DirectDrawCreateFunction)(GUID *, LPDIRECTDRAW *, IUnknown *);
typedef HRESULT(WINAPI *DirectDrawCreateExFunction)(GUID *, LPVOID *, REFIID, IUnknown *);
typedef HRESULT(WINAPI *DirectDrawEnumerateFunction)(LPDDENUMCALLBACKA, LPVOID);
typedef HRESULT(WINAPI *DirectDrawEnumerateExFunction)(LPDDENUMCALLBACKEXA, LPVOID, DWORD);

struct DDrawEntryPointsRecord {
    HMODULE DDrawModule;
    DirectDrawCreateFunction DirectDrawCreate;
    DirectDrawCreateExFunction DirectDrawCreateEx;
    DirectDrawEnumerateFunction DirectDrawEnumerateA;
    DirectDrawEnumerateExFunction DirectDrawEnumerateExA;  // may stay null
};

// The interfaces asked of DirectDraw, with their standard values, so that
// the program needs no GUID library; named as the DirectX headers declare
// them.
extern "C" const GUID IID_IDirectDraw7;
extern "C" const GUID IID_IDirect3D7;

inline constexpr DDrawEntryPointsRecord InitialDDrawEntryPoints = {};
extern DDrawEntryPointsRecord DDrawEntryPoints;

// Loads "DDRAW.DLL" from the system directory and resolves the entry points in order, stopping at the
// first of the three required ones that is missing. Returns null when the
// library is usable, else the message that names what is missing (the
// library is then left loaded for FreeDDrawEntryPoints to free).
const char *LoadDDrawEntryPoints();
// Frees "DDRAW.DLL" when it is loaded.
void FreeDDrawEntryPoints();

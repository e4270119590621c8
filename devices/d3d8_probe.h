// The Direct3D 8 adapter probe, which fills the adapter table.
#pragma once

// 1 when the run-time was loaded and queried (also with no adapter), 0 when
// the library, its entry point or the Direct3D object was not obtained. It
// shows no message; its callers do.
int ProbeD3D8Adapters();

// The library the probe loads, from the system directory.
inline constexpr char D3D8Library[] = "D3D8.DLL";

// For tests: D3D8Library, unless a test pointed it at a library of its
// own by that file's path (a bare name is always the system directory's).
extern const char *D3D8LibraryName;

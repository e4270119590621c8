// The DirectX interface and device identifiers the discovery code uses,
// defined here with their standard values so that the program needs no
// GUID library. They keep the names the DirectX headers declare.
#pragma once
#include "common/guid.h"

extern "C" const GUID IID_IDirectDraw7;
extern "C" const GUID IID_IDirect3D7;
extern "C" const GUID IID_IDirect3DTnLHalDevice;
extern "C" const GUID IID_IDirect3DRefDevice;

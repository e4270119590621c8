// The Direct3D device identities, with the values the DirectX headers give
// them. The tests write them out here instead of taking the program's own
// constants, so that a wrong identity in the program shows. Header-only,
// for kst_probe scenarios too.
#pragma once
#include "common/guid.h"

// The transform-and-lighting HAL: the first DirectX 7 device Wine lists, and
// the hardware pseudo-device of the DirectX 8 and 9 lists.
constexpr GUID TnLHalGuid = {0xF5049E78, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
// The plain HAL and the RGB emulation, the other two DirectX 7 devices.
constexpr GUID HalGuid = {0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};
constexpr GUID RgbGuid = {0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
// The reference rasteriser: the software pseudo-device of DirectX 8 and 9.
constexpr GUID ReferenceGuid = {0x50936643, 0x13E9, 0x11D1, {0x89, 0xAA, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};

// The hardware features full OpenGL support needs of a Direct3D device,
// tested on plain capability values taken from its device description.
#pragma once
#include <stdint.h>

struct DeviceCaps {
    uint32_t TextureCaps;        // of the triangle capabilities
    uint32_t TextureFilterCaps;  // of the triangle capabilities
    uint32_t SrcBlendCaps;       // of the triangle capabilities
    uint32_t DestBlendCaps;      // of the triangle capabilities
    uint32_t MaxTextureBlendStages;
    uint32_t MaxSimultaneousTextures;
    uint32_t TextureOpCaps;
};

// 0 when the device has every required feature, 1 when one is missing.
int LacksRequiredCaps(const DeviceCaps &caps);

// The test of a Direct3D device's capabilities against what full OpenGL
// needs.
#include "devices/render_caps.h"

// One required feature: the field must have at least one of the AnyOf bits
// (when AnyOf is not 0) and be at least AtLeast.
struct CapsRequirement {
    uint32_t DeviceCaps::*Field;
    uint32_t AnyOf;
    uint32_t AtLeast;
};

static const CapsRequirement RequiredCaps[] = {
    {&DeviceCaps::TextureCaps, 0x1, 0},         // perspective-correct texturing
    {&DeviceCaps::TextureCaps, 0x2, 0},         // power-of-two textures
    {&DeviceCaps::TextureFilterCaps, 0x3C, 0},  // one of the four mipmap filters
    {&DeviceCaps::DestBlendCaps, 0x20, 0},      // inverse source alpha
    {&DeviceCaps::SrcBlendCaps, 0x10, 0},       // source alpha
    {&DeviceCaps::DestBlendCaps, 0x4, 0},       // source colour
    {&DeviceCaps::SrcBlendCaps, 0x1, 0},        // zero
    {&DeviceCaps::MaxTextureBlendStages, 0, 2},
    {&DeviceCaps::MaxSimultaneousTextures, 0, 2},
    {&DeviceCaps::TextureOpCaps, 0x8, 0},  // modulate
};

int LacksRequiredCaps(const DeviceCaps &caps)
{
    for (const CapsRequirement &requirement : RequiredCaps) {
        uint32_t value = caps.*requirement.Field;
        if (requirement.AnyOf != 0 && (value & requirement.AnyOf) == 0)
            return 1;
        if (value < requirement.AtLeast)
            return 1;
    }
    return 0;
}

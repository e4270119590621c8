// The hardware features that full OpenGL support needs of a Direct3D
// device: each of the ten requirements on its device description, by the
// DirectX constants that the description's capability bits stand for.
#include <gtest/gtest.h>

#include "devices/render_caps.h"

namespace {

// D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2
const uint32_t PerspectivePow2 = 0x1 | 0x2;
// D3DPTFILTERCAPS_MIPNEAREST, MIPLINEAR, LINEARMIPNEAREST, LINEARMIPLINEAR
const uint32_t MipFilters[] = {0x4, 0x8, 0x10, 0x20};
// D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_SRCALPHA, and D3DPBLENDCAPS_SRCCOLOR |
// D3DPBLENDCAPS_INVSRCALPHA
const uint32_t SourceBlends = 0x1 | 0x10;
const uint32_t DestBlends = 0x4 | 0x20;
const uint32_t Modulate = 0x8;  // D3DTEXOPCAPS_MODULATE

// A device with every feature, and no more than it needs.
DeviceCaps Capable()
{
    DeviceCaps caps = {};
    caps.TextureCaps = PerspectivePow2;
    caps.TextureFilterCaps = MipFilters[0];
    caps.SrcBlendCaps = SourceBlends;
    caps.DestBlendCaps = DestBlends;
    caps.MaxTextureBlendStages = 2;
    caps.MaxSimultaneousTextures = 2;
    caps.TextureOpCaps = Modulate;
    return caps;
}

}  // namespace

TEST(RenderCaps, EachRequirementAlone)
{
    struct Case {
        const char *What;
        void (*Change)(DeviceCaps &);
        int Lacks;
    } cases[] = {
        {"every feature", [](DeviceCaps &) {}, 0},
        {"every bit besides", [](DeviceCaps &c) {
             c.TextureCaps = c.TextureFilterCaps = c.SrcBlendCaps = c.DestBlendCaps = c.TextureOpCaps = 0xFFFFFFFFu;
             c.MaxTextureBlendStages = c.MaxSimultaneousTextures = 8;
         }, 0},
        {"no perspective-correct texturing", [](DeviceCaps &c) { c.TextureCaps = 0x2; }, 1},
        {"no power-of-two textures", [](DeviceCaps &c) { c.TextureCaps = 0x1; }, 1},
        {"no mipmap filter: point and linear alone", [](DeviceCaps &c) { c.TextureFilterCaps = 0x1 | 0x2; }, 1},
        {"no inverse source alpha", [](DeviceCaps &c) { c.DestBlendCaps = 0x4; }, 1},
        {"no source colour", [](DeviceCaps &c) { c.DestBlendCaps = 0x20; }, 1},
        {"no source alpha", [](DeviceCaps &c) { c.SrcBlendCaps = 0x1; }, 1},
        {"no zero", [](DeviceCaps &c) { c.SrcBlendCaps = 0x10; }, 1},
        {"one blend stage", [](DeviceCaps &c) { c.MaxTextureBlendStages = 1; }, 1},
        {"one texture at a time", [](DeviceCaps &c) { c.MaxSimultaneousTextures = 1; }, 1},
        {"no modulate: select and add only", [](DeviceCaps &c) { c.TextureOpCaps = 0x2 | 0x40; }, 1},
        {"nothing at all", [](DeviceCaps &c) { c = DeviceCaps{}; }, 1},
    };
    for (const Case &c : cases) {
        DeviceCaps caps = Capable();
        c.Change(caps);
        EXPECT_EQ(c.Lacks, LacksRequiredCaps(caps)) << c.What;
    }
}

TEST(RenderCaps, AnyOneMipmapFilterIsEnough)
{
    for (uint32_t filter : MipFilters) {
        DeviceCaps caps = Capable();
        caps.TextureFilterCaps = filter;
        EXPECT_EQ(0, LacksRequiredCaps(caps)) << "filter caps 0x" << std::hex << filter;
    }
}

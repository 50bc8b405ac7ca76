// `RenderTexture`: so far the least the device layer asks of it: making a render target active, the back
// buffer when no texture is given. The render-texture object itself arrives with its own subsystem.
#pragma once

#include <cstdint>

class RenderTexture
{
public:
    // Binds the texture's surfaces (or, for null, the device's back buffer) as the render target with the mip
    // level, cube face (-1 none) and depth slice given. False when there is no device or the texture cannot
    // be bound.
    static bool SetActive(RenderTexture* texture, int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                          uint32_t flags);
};

// Fixture builders for textures: the stored fields of a Texture2D (any format, mip count and image bytes, a
// crunched blob, a side-file reference, or deliberately inconsistent values for hostile-input tests), turned
// into object bytes of the current layout, into a Texture2D read from them by the engine's own reader, and
// into a serialized file written with the engine's write back end.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Strings/CoreString.h"

struct Texture2DFixture
{
    CoreString name;
    int32_t width = 4, height = 4;
    TextureFormat format = kTexFormatRGBA32;
    int32_t mipCount = 1;
    int32_t imageCount = 1;
    // -1: the mip chain's byte size (the blob's size for crunched formats).
    int32_t completeImageSize = -1;
    bool readable = true;
    int32_t dimension = 2;
    GLTextureSettings settings;
    int32_t usageMode = 0;
    int32_t colorSpace = 0;
    // Every image with its mips (a crunched blob per image for crunched formats).
    std::vector<uint8_t> imageData;
    StreamingInfo streamData;
    int32_t forcedFallbackFormat = kTexFormatRGBA32;
    bool downscaleFallback = false;
};

// The object bytes of the fixture in the current Texture2D layout, written field by field as given.
std::vector<uint8_t> WriteTexture2DFixtureBytes(const Texture2DFixture& fixture);
// A new Texture2D read from those bytes (null when the reader refused them); the caller deletes it.
Texture2D* MakeFixtureTexture2D(const Texture2DFixture& fixture);
// A fixture of width x height pixels of a counting pattern, with a full or single-level chain.
Texture2DFixture MakePatternTexture2DFixture(const char* name, int width, int height, TextureFormat format, bool mips);
// Writes the textures at local identifiers 1, 2, ... into a serialized file's bytes.
bool WriteTexture2DFileBytes(const CoreString& path, const std::vector<Texture2D*>& textures,
                             dynamic_array<uint8_t>& out);

// Test support for textures: a recording device that keeps every 2D upload (with a copy of its bytes and the
// pointer it was given) and every sampler description, and a scope that sets device capabilities and restores
// them. Installed as both the current and the underlying device so textures take their ids from it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "External/TextureCompressors/Crunch/tests/CrunchTestWriter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

class TextureRecordingDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        TextureID texture;
        int32_t dimension;
        const void* pointer;
        std::vector<uint8_t> bytes;
        int32_t width, height, format, mipCount;
        uint32_t flags;
        int32_t usage;
    };
    struct Settings
    {
        TextureID texture;
        GfxTextureSettings settings;
    };
    std::vector<Upload> uploads;
    std::vector<Settings> settings;
    // When false, uploads keep only their pointer and size (for the upload benchmark).
    bool copyBytes = true;

    TextureRecordingDevice() : m_PreviousUnderlying(GetUnderlyingGfxDevice()) { SetUnderlyingGfxDevice(this); }
    ~TextureRecordingDevice() override { SetUnderlyingGfxDevice(m_PreviousUnderlying); }

    void UploadTexture2D(TextureID texture, int32_t dimension, const void* data, uint32_t size, int32_t width,
                         int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage) override
    {
        Upload upload{texture, dimension, data, {}, width, height, format, mipCount, uploadFlags, usage};
        if (copyBytes && data != nullptr)
            upload.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        else
            upload.bytes.resize(0);
        m_LastSize = size;
        uploads.push_back(std::move(upload));
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, size, width, height, format, mipCount,
                                            uploadFlags, usage);
    }
    void SetTextureSettings(TextureID texture, const GfxTextureSettings& value) override
    {
        settings.push_back({texture, value});
        RecordingGfxDevice::SetTextureSettings(texture, value);
    }
    uint32_t LastUploadSize() const { return m_LastSize; }
    void ClearTextureCalls()
    {
        uploads.clear();
        settings.clear();
        ClearCalls();
    }

private:
    GfxDevice* m_PreviousUnderlying;
    uint32_t m_LastSize = 0;
};

// Sets the capabilities textures read and restores them at the end of the scope.
class TextureCapsScope
{
public:
    TextureCapsScope()
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        m_Npot = caps.npot;
        m_MaxTextureSize = caps.maxTextureSize;
        m_MirrorOnce = caps.hasMirrorOnceWrap;
        m_MipMaxLevel = caps.hasMipMaxLevel;
        m_HalfFiltering = caps.hasHalfFloatFiltering;
        m_FloatFiltering = caps.hasFloatFiltering;
        GraphicsCaps& writable = GetGraphicsCaps();
        writable.npot = 2;
        writable.maxTextureSize = 16384;
        writable.hasMirrorOnceWrap = true;
        writable.hasMipMaxLevel = true;
    }
    ~TextureCapsScope()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npot = m_Npot;
        caps.maxTextureSize = m_MaxTextureSize;
        caps.hasMirrorOnceWrap = m_MirrorOnce;
        caps.hasMipMaxLevel = m_MipMaxLevel;
        caps.hasHalfFloatFiltering = m_HalfFiltering;
        caps.hasFloatFiltering = m_FloatFiltering;
    }
    GraphicsCaps& operator*() { return GetGraphicsCaps(); }
    GraphicsCaps* operator->() { return &GetGraphicsCaps(); }

private:
    int32_t m_Npot, m_MaxTextureSize;
    bool m_MirrorOnce, m_MipMaxLevel, m_HalfFiltering, m_FloatFiltering;
};

// A crunched blob whose every block is one solid colour (DXT) with alpha (DXT5).
inline std::vector<uint8_t> MakeCrunchBlob(crn_format format, uint32_t width, uint32_t height, uint32_t levels,
                                    uint32_t userdata0 = 1)
{
    crunchtest::Texture t;
    t.format = format;
    t.width = width;
    t.height = height;
    t.levels = levels;
    t.userdata0 = userdata0;
    t.colorEndpoints = {0xF800F800u, 0x001F001Fu};
    t.colorSelectors = {0};
    if (format == cCRNFmtDXT5)
    {
        t.alphaEndpoints = {0x8080, 0xFFFF};
        t.alphaSelectors = {0};
    }
    crunchtest::FillBlocks(t, [](uint32_t, uint32_t, uint32_t x, uint32_t y) {
        crunchtest::BlockChoice b;
        b.color = b.alpha0 = uint16_t((x + y) % 2);
        return b;
    });
    return crunchtest::WriteBlob(t);
}

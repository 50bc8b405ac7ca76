// Texture fixtures for tests and benchmarks.
#include "Tools/SerializedFileWriter/TextureFixtures.h"

#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

std::vector<uint8_t> WriteTexture2DFixtureBytes(const Texture2DFixture& f)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryStreamCacheWriter cache(bytes);
    BinaryWriteSerializer s(0);
    s.GetCursor().Begin(&cache);
    CoreString name = f.name;
    int32_t fallback = f.forcedFallbackFormat;
    bool downscale = f.downscaleFallback, readable = f.readable;
    s.Transfer(name, "m_Name");
    s.Transfer(fallback, "m_ForcedFallbackFormat");
    s.Transfer(downscale, "m_DownscaleFallback");
    s.Align();
    int32_t imageSize = f.completeImageSize;
    if (imageSize < 0)
        imageSize = IsCrunchedTextureFormat(f.format)
                        ? int32_t(f.imageData.size() / size_t(f.imageCount > 0 ? f.imageCount : 1))
                        : int32_t(CalculateMipChainImageSize(f.width, f.height, f.format, f.mipCount));
    int32_t fields[] = {f.width, f.height, imageSize, int32_t(f.format), f.mipCount};
    const char* names[] = {"m_Width", "m_Height", "m_CompleteImageSize", "m_TextureFormat", "m_MipCount"};
    for (int i = 0; i < 5; ++i)
        s.Transfer(fields[i], names[i]);
    s.Transfer(readable, "m_IsReadable");
    s.Align();
    int32_t imageCount = f.imageCount, dimension = f.dimension, usage = f.usageMode, colorSpace = f.colorSpace;
    GLTextureSettings settings = f.settings;
    s.Transfer(imageCount, "m_ImageCount");
    s.Transfer(dimension, "m_TextureDimension");
    s.Transfer(settings, "m_TextureSettings");
    s.Transfer(usage, "m_LightmapFormat");
    s.Transfer(colorSpace, "m_ColorSpace");
    const int32_t count = int32_t(f.imageData.size());
    s.SerializeTypelessSize(count, "image data");
    s.SerializeTypelessBytes(count, f.imageData.data());
    s.SerializeStreamingInfo("m_StreamData", f.streamData);
    s.GetCursor().End();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

Texture2D* MakeFixtureTexture2D(const Texture2DFixture& fixture)
{
    const std::vector<uint8_t> bytes = WriteTexture2DFixtureBytes(fixture);
    Texture2D* texture = static_cast<Texture2D*>(
        ProduceObject(Texture2D::GetClassType(), Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    MemoryStreamCacheReader cache(bytes.data(), uint32_t(bytes.size()));
    BinaryReadSerializer reader(0, kMemBaseObject);
    reader.GetCursor().Begin(&cache, 0, uint32_t(bytes.size()));
    texture->VirtualSerialize(reader);
    reader.GetCursor().End();
    if (reader.HasFailed())
    {
        DeleteObject(texture);
        return nullptr;
    }
    return texture;
}

Texture2DFixture MakePatternTexture2DFixture(const char* name, int width, int height, TextureFormat format, bool mips)
{
    Texture2DFixture f;
    f.name = CoreString(name);
    f.width = width;
    f.height = height;
    f.format = format;
    f.mipCount = mips ? CalculateMipCount(width, height, 1) : 1;
    f.imageData.resize(size_t(CalculateMipChainImageSize(width, height, format, f.mipCount)));
    for (size_t i = 0; i < f.imageData.size(); ++i)
        f.imageData[i] = uint8_t(i * 13 + 1);
    return f;
}

bool WriteTexture2DFileBytes(const CoreString& path, const std::vector<Texture2D*>& textures,
                             dynamic_array<uint8_t>& out)
{
    SerializedFileWriter writer(path);
    int64_t id = 1;
    for (Texture2D* texture : textures)
        writer.AddObject(*texture, id++);
    return writer.BuildLayout() && writer.WriteToBytes(out);
}

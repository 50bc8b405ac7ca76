// Texture2D loading and upload: reading 256 RGBA 32 bit textures of 256 x 256 with mips from a serialized file
// in memory against copying the same bytes (the raw read), and the upload of a 2048 x 2048 texture to a
// recording device against memcpy of its bytes (the direct path hands the block over without a copy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Tools/SerializedFileWriter/TextureFixtures.h"

namespace
{
// Keeps the pointer and size of each upload, never the bytes.
class UploadRecordingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID, int32_t, const void* data, uint32_t size, int32_t, int32_t, int32_t, int32_t,
                         uint32_t, int32_t) override
    {
        lastData = data;
        lastSize = size;
    }
    const void* lastData = nullptr;
    uint32_t lastSize = 0;
};

struct BenchmarkWorld
{
    UploadRecordingDevice device;
    std::vector<uint8_t> file;
    BenchmarkWorld()
    {
        InitializeStandaloneObjectModel();
        SerializedObjectFile::BuildFormerClassIDTable();
        SetGfxDevice(&device);
        SetUnderlyingGfxDevice(&device);
        GetGraphicsCaps().npot = 2;
        GetGraphicsCaps().maxTextureSize = 16384;
        std::vector<Texture2D*> textures;
        for (int i = 0; i < 256; ++i)
            textures.push_back(MakeFixtureTexture2D(MakePatternTexture2DFixture("t", 256, 256, kTexFormatRGBA32, true)));
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteTexture2DFileBytes(CoreString("bench.assets"), textures, bytes);
        file.assign(bytes.begin(), bytes.end());
        for (Texture2D* texture : textures)
            DeleteObject(texture);
    }
};

BenchmarkWorld& World()
{
    static BenchmarkWorld world;
    return world;
}

void BM_LoadTexture2DFile(benchmark::State& state)
{
    BenchmarkWorld& world = World();
    for (auto _ : state)
    {
        SerializedObjectFile* file = new (MallocWithLabel(sizeof(SerializedObjectFile), alignof(SerializedObjectFile),
                                                          kMemSerialization, kAllocateOptionNone, __FILE__, __LINE__))
            SerializedObjectFile(kMemSerialization);
        CacheReaderBase* cache = TOLVO_NEW(MemoryStreamCacheReader, kMemSerialization)(
            world.file.data(), static_cast<uint32_t>(world.file.size()));
        file->OpenFromCache(cache, 0, 0, -1);
        for (int64_t id = 1; id <= 256; ++id)
        {
            Texture2D* texture = static_cast<Texture2D*>(ProduceObject(
                Texture2D::GetClassType(), Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
            file->ReadObject(id, 1, false, nullptr, nullptr, *texture);
            benchmark::DoNotOptimize(texture->GetImageData());
            DeleteObject(texture);
        }
        file->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.file.size()));
}

void BM_RawReadTexture2DFileBytes(benchmark::State& state)
{
    BenchmarkWorld& world = World();
    std::vector<uint8_t> copy(world.file.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), world.file.data(), world.file.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.file.size()));
}

void BM_UploadTexture2D2048(benchmark::State& state)
{
    BenchmarkWorld& world = World();
    Texture2D* texture = static_cast<Texture2D*>(
        ProduceObject(Texture2D::GetClassType(), Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(2048, 2048, kTexFormatRGBA32, 0);
    for (auto _ : state)
    {
        texture->UploadTexture();
        benchmark::DoNotOptimize(world.device.lastData);
    }
    if (world.device.lastData != texture->GetImageData()->GetData())
        state.SkipWithError("the upload copied the block");
    state.SetBytesProcessed(int64_t(state.iterations()) * 2048 * 2048 * 4);
    DeleteObject(texture);
}

void BM_Memcpy2048Texture(benchmark::State& state)
{
    std::vector<uint8_t> source(2048 * 2048 * 4, 1), dest(source.size());
    for (auto _ : state)
    {
        std::memcpy(dest.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
} // namespace

BENCHMARK(BM_LoadTexture2DFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadTexture2DFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadTexture2D2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy2048Texture)->Unit(benchmark::kMicrosecond);

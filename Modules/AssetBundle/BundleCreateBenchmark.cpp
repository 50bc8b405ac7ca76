// Opening an LZ4-chunked bundle of 8 MiB: LoadFromFile read in place (with and without a CRC, which reads every
// block once) and LoadFromMemory of the same bytes (copied into "mem:/" and opened there), against liblz4
// decompressing the same blocks alone; and VerifyCrc over a stored bundle against zlib's crc32 over the same
// bytes in memory.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Modules/AssetBundle/AssetBundleUnload.h"
#include "Modules/AssetBundle/BundleDataSources.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Serialize/Archive/ArchiveTestSupport.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

namespace
{
constexpr size_t kResourceBytes = 8u << 20;

struct CreateFixture
{
    std::string folder;
    CoreString lz4Path, storedPath;
    std::vector<uint8_t> lz4Bytes;
    std::vector<std::vector<uint8_t>> blocks; // the LZ4 archive's stored blocks
    std::vector<uint32_t> blockSizes;         // and their decompressed sizes
    std::vector<uint8_t> data;                // the stored archive's data stream
    uint32_t lz4Crc = 0, storedCrc = 0;
    bool ready = false;

    CreateFixture()
    {
        EnsureObjectModelForTests();
        RegisterAssetBundleClasses("AssetBundle");
        CreateAssetBundleManager();
        char pattern[] = "/tmp/tolvo-bundle-create-bench-XXXXXX";
        folder = mkdtemp(pattern);
        // The memory output asks the caching manager for its compression switch: keep it in this folder.
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
        const std::vector<uint8_t> resource = ArchiveTest::Text(kResourceBytes);
        lz4Path = (folder + "/bench4.bundle").c_str();
        storedPath = (folder + "/benchs.bundle").c_str();
        ready = Write(lz4Path, "CAB-bench4", resource, BundleCompression::kLZ4Chunked) &&
                Write(storedPath, "CAB-benchs", resource, BundleCompression::kNone) && ReadBlocks();
    }
    ~CreateFixture()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    static bool Write(const CoreString& path, const char* name, const std::vector<uint8_t>& resource,
                      BundleCompression compression)
    {
        AssetBundle* bundle = static_cast<AssetBundle*>(
            ProduceObject(AssetBundle::GetClassType(), AssetBundle::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
        bundle->m_AssetBundleName.AssignText(name, kMemString);
        BundleArchiveFile file{CoreString((std::string(name) + ".resS").c_str()), false, resource};
        const bool written = WriteAssetBundleArchive(path, CoreString(name), *bundle, {}, {file}, compression);
        DeleteObject(bundle);
        return written;
    }

    static uint32_t Crc(ArchiveReader& reader, std::vector<uint8_t>* keep)
    {
        std::vector<uint8_t> bytes(reader.GetDataStreamSize());
        for (uint64_t at = 0; at < bytes.size();)
        {
            uint64_t got = 0;
            if (!reader.ReadAt(at, std::min<uint64_t>(32768, bytes.size() - at), bytes.data() + at, &got) || got == 0)
                break;
            at += got;
        }
        const uint32_t crc = CRC32Finalize(CRC32Update(CRC32Begin(), bytes.data(), bytes.size()));
        if (keep != nullptr)
            keep->swap(bytes);
        return crc;
    }

    bool ReadBlocks()
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        if (!ReadBytesFromFile(bytes, lz4Path))
            return false;
        lz4Bytes.assign(bytes.begin(), bytes.end());
        ArchiveReader lz4(kMemFile);
        if (lz4.OpenFromPath(lz4Path, 0) != 0)
            return false;
        uint64_t position = 0;
        for (const ArchiveBlock& block : lz4.GetBlockTable().blocks)
        {
            std::vector<uint8_t> stored(block.compressedSize);
            uint64_t got = 0;
            lz4.ReadRaw(position, stored.size(), stored.data(), &got);
            position += block.compressedSize;
            blocks.push_back(stored);
            blockSizes.push_back(block.uncompressedSize);
        }
        lz4Crc = Crc(lz4, nullptr);
        lz4.ReleaseFile();
        ArchiveReader stored(kMemFile);
        if (stored.OpenFromPath(storedPath, 0) != 0)
            return false;
        storedCrc = Crc(stored, &data);
        stored.ReleaseFile();
        return true;
    }
};

CreateFixture& GetCreateFixture()
{
    static CreateFixture s_Fixture;
    return s_Fixture;
}

AssetBundle* Finish(BundleCreateOperation* operation)
{
    AssetBundle* bundle = ResolveCreatedBundle(*operation);
    operation->Release();
    return bundle;
}

void RunAndUnload(benchmark::State& state, AssetBundle* bundle)
{
    state.PauseTiming();
    if (bundle == nullptr)
        state.SkipWithError("the bundle did not load");
    else
        UnloadAssetBundle(bundle, true);
    state.ResumeTiming();
}

void BM_LoadFromFileInPlace(benchmark::State& state)
{
    CreateFixture& fixture = GetCreateFixture();
    if (!fixture.ready)
        return state.SkipWithError("the bundles could not be written");
    const bool withCrc = state.range(0) != 0;
    for (auto _ : state)
    {
        auto* operation = CreateAsyncOperation<BundleFileCreateOperation>(kMemTempAlloc);
        operation->SetPath(fixture.lz4Path);
        operation->SetExpectedCrc(withCrc ? fixture.lz4Crc : 0);
        operation->RunSynchronously();
        RunAndUnload(state, Finish(operation));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kResourceBytes));
}
BENCHMARK(BM_LoadFromFileInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadFromMemory(benchmark::State& state)
{
    CreateFixture& fixture = GetCreateFixture();
    if (!fixture.ready)
        return state.SkipWithError("the bundles could not be written");
    for (auto _ : state)
    {
        auto* operation = CreateAsyncOperation<BundleMemoryCreateOperation>(kMemTempAlloc);
        operation->RunSynchronously(fixture.lz4Bytes.data(), static_cast<uint32_t>(fixture.lz4Bytes.size()));
        RunAndUnload(state, Finish(operation));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kResourceBytes));
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);

void BM_Lz4DecompressSameBlocks(benchmark::State& state)
{
    CreateFixture& fixture = GetCreateFixture();
    if (!fixture.ready)
        return state.SkipWithError("the bundles could not be written");
    std::vector<uint8_t> out(131072);
    for (auto _ : state)
    {
        for (size_t i = 0; i < fixture.blocks.size(); ++i)
        {
            const std::vector<uint8_t>& block = fixture.blocks[i];
            if (block.size() == fixture.blockSizes[i])
            {
                std::copy(block.begin(), block.end(), out.begin()); // a block stored raw
                continue;
            }
            const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                              reinterpret_cast<char*>(out.data()), static_cast<int>(block.size()),
                                              static_cast<int>(out.size()));
            if (n != static_cast<int>(fixture.blockSizes[i]))
                state.SkipWithError("liblz4 refused a block");
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kResourceBytes));
}
BENCHMARK(BM_Lz4DecompressSameBlocks)->Unit(benchmark::kMillisecond);

void BM_VerifyCrcStoredBundle(benchmark::State& state)
{
    CreateFixture& fixture = GetCreateFixture();
    if (!fixture.ready)
        return state.SkipWithError("the bundles could not be written");
    auto* operation = CreateAsyncOperation<BundleFileCreateOperation>(kMemTempAlloc);
    operation->SetExpectedCrc(fixture.storedCrc);
    // Open without the check, then verify on each pass.
    operation->SetExpectedCrc(0);
    if (operation->OpenArchive(fixture.storedPath, 0) != 0)
        state.SkipWithError("the stored bundle did not open");
    operation->SetExpectedCrc(fixture.storedCrc);
    for (auto _ : state)
    {
        if (!operation->VerifyCrc())
            state.SkipWithError(operation->GetErrorMessage().c_str());
    }
    operation->Cancel();
    operation->Release();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.data.size()));
}
BENCHMARK(BM_VerifyCrcStoredBundle)->Unit(benchmark::kMillisecond);

void BM_ZlibCrc32SameBytes(benchmark::State& state)
{
    CreateFixture& fixture = GetCreateFixture();
    if (!fixture.ready)
        return state.SkipWithError("the bundles could not be written");
    for (auto _ : state)
    {
        const uLong crc = crc32(0L, fixture.data.data(), static_cast<uInt>(fixture.data.size()));
        if (crc != fixture.storedCrc)
            state.SkipWithError("zlib disagrees");
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.data.size()));
}
BENCHMARK(BM_ZlibCrc32SameBytes)->Unit(benchmark::kMillisecond);
} // namespace

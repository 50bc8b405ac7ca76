// Benchmarks of the asset-bundle caches against plain file-system work on the same folders:
//  - finding a version and marking it used (FindCachedVersion + MarkAsUsed) in a cache of 10,000 indexed
//    versions, against a plain open and read of that version's "__info";
//  - the index read of 10,000 version folders (the "ReadCacheIndex" thread, waited for), against an nftw
//    walk summing file sizes.
// The caches live in a temporary folder (XDG_CACHE_HOME points there); nothing touches the real ones.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Caching/CacheLayout.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

namespace
{
const int kVersionCount = 10000;

struct BenchmarkCaches
{
    std::string root;
    std::string cacheFolder;
    std::vector<std::string> names;
    Hash128 hash;

    BenchmarkCaches()
    {
        char pattern[] = "/tmp/tolvo-caching-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("XDG_CACHE_HOME", (root + "/xdg-cache").c_str(), 1);
        setenv("HOME", (root + "/home").c_str(), 1);
        GetFileSystem().GetLocalHandler()->ForgetCachedFolders();
        cacheFolder = std::string(GetCachingRootFolder().c_str()) + "/" + kFallbackDefaultCacheName;
        hash.hashData.bytes[0] = 0x5a;
        const int32_t now = GetUnixTime();
        CoreStringSequence files;
        files.emplace_back("__data");
        for (int i = 0; i < kVersionCount; ++i)
        {
            names.push_back("bundle" + std::to_string(i));
            const std::string folder = cacheFolder + "/" + names.back() + "/" + Hash128ToString(hash).c_str();
            std::filesystem::create_directories(folder);
            WriteVersionInfo(CoreString(folder.c_str()), files, now - kVersionCount + i);
            std::ofstream(folder + "/__data", std::ios::binary) << std::string(64, 'x');
        }
    }
    ~BenchmarkCaches()
    {
        DestroyCachingManager();
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    std::string InfoPath(int i) const
    {
        return cacheFolder + "/" + names[i] + "/" + Hash128ToString(hash).c_str() + "/__info";
    }
};

BenchmarkCaches& Caches()
{
    static BenchmarkCaches s_Caches;
    return s_Caches;
}

void BM_FindCachedVersionAndMarkAsUsed(benchmark::State& state)
{
    BenchmarkCaches& caches = Caches();
    CachingManager& manager = GetCachingManager();
    while (!manager.IsReady())
        usleep(1000);
    uint32_t next = 12345;
    for (auto _ : state)
    {
        next = next * 1103515245u + 12345u;
        const CoreString name(caches.names[(next >> 8) % kVersionCount].c_str());
        Cache* cache = nullptr;
        CoreString path;
        CoreStringSequence files;
        bool found = manager.FindCachedVersion(CoreString(), name, caches.hash, &cache, path, &files);
        found = manager.MarkAsUsed(CoreString(), name, caches.hash) && found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["indexed"] = static_cast<double>(manager.GetDefaultCache()->GetIndexSnapshot().size());
}
BENCHMARK(BM_FindCachedVersionAndMarkAsUsed);

void BM_PlainOpenAndReadInfo(benchmark::State& state)
{
    BenchmarkCaches& caches = Caches();
    uint32_t next = 12345;
    char buffer[256];
    for (auto _ : state)
    {
        next = next * 1103515245u + 12345u;
        const int descriptor = open(caches.InfoPath((next >> 8) % kVersionCount).c_str(), O_RDONLY);
        benchmark::DoNotOptimize(read(descriptor, buffer, sizeof(buffer)));
        close(descriptor);
    }
}
BENCHMARK(BM_PlainOpenAndReadInfo);

void BM_ReadCacheIndex(benchmark::State& state)
{
    BenchmarkCaches& caches = Caches();
    for (auto _ : state)
    {
        Cache* cache = TOLVO_NEW(Cache, kMemDefault)(kMemDefault);
        cache->SetPath(CoreString(caches.cacheFolder.c_str()));
        cache->SetMaximumAvailableDiskSpace(kUnlimitedCacheDiskSpace);
        cache->Initialize(true);
        while (!cache->IsReady())
            usleep(100);
        benchmark::DoNotOptimize(cache->GetUsedBytes());
        cache->Release();
    }
}
BENCHMARK(BM_ReadCacheIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

uint64_t s_WalkTotal = 0;
int SumFileSize(const char*, const struct stat* status, int type, struct FTW*)
{
    if (type == FTW_F)
        s_WalkTotal += static_cast<uint64_t>(status->st_size);
    return 0;
}

void BM_PlainNftwWalk(benchmark::State& state)
{
    BenchmarkCaches& caches = Caches();
    for (auto _ : state)
    {
        s_WalkTotal = 0;
        nftw(caches.cacheFolder.c_str(), &SumFileSize, 64, FTW_PHYS);
        benchmark::DoNotOptimize(s_WalkTotal);
    }
}
BENCHMARK(BM_PlainNftwWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
BENCHMARK_MAIN();

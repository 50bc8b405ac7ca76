// ArchiveReader::ReadAt on stored, LZ4 and LZMA archives against the libraries called directly (pread of a
// plain file, liblz4 and liblzma decoding the blocks that hold each range), with 1 and 15 readers; and the
// archive creator against liblz4's fastest level (what `lz4 -1` uses). liblzma is loaded at run time.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <lz4.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Serialize/Archive/ArchiveCreator.h"
#include "Runtime/Serialize/Archive/ArchiveHeaderIO.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

namespace
{
constexpr uint32_t kStreamSize = 32u << 20;
constexpr uint32_t kChunk = 131072;
constexpr uint32_t kReadSize = 65536;

typedef std::vector<uint8_t> Bytes;

Bytes Text(size_t size)
{
    static const char* const kWords[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ", "a ", "lazy ",
                                         "dog ", "archive ", "block ", "node ", "stream ", "cache ", "reader ", "\n"};
    Bytes data;
    data.reserve(size + 16);
    uint32_t seed = 7;
    while (data.size() < size)
    {
        seed = seed * 1664525u + 1013904223u;
        const char* word = kWords[(seed >> 20) % 16];
        data.insert(data.end(), word, word + std::strlen(word));
    }
    data.resize(size);
    return data;
}

// liblzma, found at run time: the alone encoder makes the LZMA blocks, the alone decoder is the baseline.
struct Lzma
{
    struct Stream
    {
        const uint8_t* next_in;
        size_t avail_in;
        uint64_t total_in;
        uint8_t* next_out;
        size_t avail_out;
        uint64_t total_out;
        void* allocator;
        void* internal;
        uint8_t reserved[192];
    };
    bool (*preset)(void*, uint32_t) = nullptr;
    int (*aloneEncoder)(Stream*, const void*) = nullptr;
    int (*aloneDecoder)(Stream*, uint64_t) = nullptr;
    int (*code)(Stream*, int) = nullptr;
    void (*end)(Stream*) = nullptr;

    static const Lzma& Get()
    {
        static const Lzma api = [] {
            Lzma a;
            if (void* library = dlopen("liblzma.so.5", RTLD_NOW))
            {
                a.preset = reinterpret_cast<bool (*)(void*, uint32_t)>(dlsym(library, "lzma_lzma_preset"));
                a.aloneEncoder = reinterpret_cast<int (*)(Stream*, const void*)>(dlsym(library, "lzma_alone_encoder"));
                a.aloneDecoder = reinterpret_cast<int (*)(Stream*, uint64_t)>(dlsym(library, "lzma_alone_decoder"));
                a.code = reinterpret_cast<int (*)(Stream*, int)>(dlsym(library, "lzma_code"));
                a.end = reinterpret_cast<void (*)(Stream*)>(dlsym(library, "lzma_end"));
            }
            return a;
        }();
        return api;
    }
    bool Available() const { return preset && aloneEncoder && aloneDecoder && code && end; }

    // Properties and data as archives store them (the alone header's size field left out).
    Bytes Encode(const uint8_t* input, size_t size) const
    {
        alignas(16) uint8_t options[256] = {};
        preset(options, 6);
        Stream stream;
        std::memset(&stream, 0, sizeof(stream));
        aloneEncoder(&stream, options);
        Bytes out(size + size / 2 + 4096);
        stream.next_in = input;
        stream.avail_in = size;
        stream.next_out = out.data();
        stream.avail_out = out.size();
        while (code(&stream, 3) == 0)
        {
        }
        out.resize(stream.total_out);
        end(&stream);
        out.erase(out.begin() + 5, out.begin() + 13);
        return out;
    }

    // Decodes a stored block (props + data) of known size.
    bool Decode(const uint8_t* stored, size_t storedSize, uint8_t* out, size_t outSize) const
    {
        uint8_t header[13];
        std::memcpy(header, stored, 5);
        uint64_t size = outSize;
        std::memcpy(header + 5, &size, 8);
        Stream stream;
        std::memset(&stream, 0, sizeof(stream));
        if (aloneDecoder(&stream, ~0ull) != 0)
            return false;
        stream.next_in = header;
        stream.avail_in = 13;
        stream.next_out = out;
        stream.avail_out = outSize;
        int result = code(&stream, 0);
        stream.next_in = stored + 5;
        stream.avail_in = storedSize - 5;
        while (result == 0 && stream.avail_out > 0)
            result = code(&stream, 3);
        end(&stream);
        return stream.avail_out == 0;
    }
};

struct Fixture
{
    std::string folder;
    Bytes stream;
    std::string plainPath, storedPath, lz4Path, lzmaPath;
    // The stored blocks of each compressed archive, for the direct baselines.
    std::vector<Bytes> lz4Blocks, lzmaBlocks;
    // One open reader per archive, shared by all benchmark threads as mounted archives are.
    ArchiveReader* storedReader = nullptr;
    ArchiveReader* lz4Reader = nullptr;
    ArchiveReader* lzmaReader = nullptr;

    static Fixture& Get()
    {
        static Fixture fixture;
        return fixture;
    }

    Fixture()
    {
        char pattern[] = "/tmp/tolvo-archive-bench-XXXXXX";
        folder = mkdtemp(pattern);
        stream = Text(kStreamSize);
        plainPath = folder + "/plain.bin";
        std::ofstream(plainPath, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), stream.size());
        storedPath = Create("stored.tolvo", kCompressionNone);
        lz4Path = Create("lz4.tolvo", kCompressionLZ4);
        for (uint32_t at = 0; at < kStreamSize; at += kChunk)
        {
            Bytes packed(LZ4_compressBound(kChunk));
            const int n = LZ4_compress_default(reinterpret_cast<const char*>(stream.data() + at),
                                               reinterpret_cast<char*>(packed.data()), kChunk, int(packed.size()));
            packed.resize(n);
            lz4Blocks.push_back(packed);
        }
        if (Lzma::Get().Available())
        {
            for (uint32_t at = 0; at < kStreamSize; at += kChunk)
                lzmaBlocks.push_back(Lzma::Get().Encode(stream.data() + at, kChunk));
            lzmaPath = WriteLzmaArchive();
            lzmaReader = OpenReader(lzmaPath);
        }
        storedReader = OpenReader(storedPath);
        lz4Reader = OpenReader(lz4Path);
    }

    // Kept acquired (open) for the whole run.
    static ArchiveReader* OpenReader(const std::string& path)
    {
        ArchiveReader* reader = new ArchiveReader(kMemFile);
        reader->OpenFromPath(CoreString(path.c_str()), 0);
        return reader;
    }
    ~Fixture()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::string Create(const char* name, CompressionType type)
    {
        const std::string path = folder + "/" + name;
        ArchiveCreator creator;
        creator.Open(CoreString(path.c_str()), false);
        creator.BeginChunkedBlock(type, 1, kChunk);
        creator.AddNodeWithData("data", 0, stream.data(), kStreamSize);
        creator.Finalize(nullptr);
        return path;
    }

    std::string WriteLzmaArchive()
    {
        ArchiveBlockTable blocks;
        Bytes data;
        for (const Bytes& block : lzmaBlocks)
        {
            blocks.blocks.push_back(ArchiveBlock{kChunk, uint32_t(block.size()), kCompressionLZMA});
            data.insert(data.end(), block.begin(), block.end());
        }
        ArchiveNodeTable nodes(kMemFile);
        ArchiveNode& node = nodes.emplace_back();
        node.path = "data";
        node.size = kStreamSize;
        ArchiveHeader header;
        header.flags = kDirectoryHasNodes;
        header.compressedDirectorySize = header.uncompressedDirectorySize =
            uint32_t(BlockTableSize(blocks) + NodeTableSize(nodes));
        header.totalSize = ArchiveHeaderSize(header) + header.compressedDirectorySize + data.size();
        const std::string path = folder + "/lzma.tolvo";
        FileAccessor file;
        FileEntry entry(path.c_str());
        file.Open(entry, kFileOpenWrite, 0);
        WriteArchiveHeader(file, header);
        WriteBlockTable(file, blocks);
        WriteNodeTable(file, nodes);
        uint64_t written = 0;
        file.Write(data.size(), data.data(), &written);
        file.Close();
        return path;
    }
};

uint64_t NextPosition(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return (uint64_t(seed) * (kStreamSize - kReadSize)) >> 32;
}

void ReadAtBenchmark(benchmark::State& state, ArchiveReader* reader)
{
    Bytes out(kReadSize);
    uint32_t seed = 99u + uint32_t(state.thread_index()) * 7919u;
    for (auto _ : state)
    {
        uint64_t got = 0;
        reader->ReadAt(NextPosition(seed), kReadSize, out.data(), &got);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSize);
}

void BM_ArchiveReadAt_Stored(benchmark::State& state) { ReadAtBenchmark(state, Fixture::Get().storedReader); }
void BM_ArchiveReadAt_LZ4(benchmark::State& state) { ReadAtBenchmark(state, Fixture::Get().lz4Reader); }
void BM_ArchiveReadAt_LZMA(benchmark::State& state)
{
    if (Fixture::Get().lzmaPath.empty())
    {
        state.SkipWithError("liblzma.so.5 not found");
        return;
    }
    ReadAtBenchmark(state, Fixture::Get().lzmaReader);
}

void BM_Direct_Pread(benchmark::State& state)
{
    const int fd = open(Fixture::Get().plainPath.c_str(), O_RDONLY);
    Bytes out(kReadSize);
    uint32_t seed = 99u + uint32_t(state.thread_index()) * 7919u;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pread(fd, out.data(), kReadSize, off_t(NextPosition(seed))));
    }
    close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSize);
}

// The compressed blocks that hold each range are read from the archive file and decoded whole, then the
// range is copied out: what ReadAt does without its shared cache.
template <class Decode>
void DirectBlocks(benchmark::State& state, const std::string& path, const std::vector<Bytes>& blocks, Decode decode)
{
    std::vector<uint64_t> offsets(1, 0);
    for (const Bytes& block : blocks)
        offsets.push_back(offsets.back() + block.size());
    ArchiveReader probe(kMemFile);
    probe.OpenFromPath(CoreString(path.c_str()), 0);
    const uint64_t dataStart = probe.GetDataStart();
    probe.ReleaseFile();
    const int fd = open(path.c_str(), O_RDONLY);
    Bytes stored(kChunk * 2), decoded(kChunk), out(kReadSize);
    uint32_t seed = 99u + uint32_t(state.thread_index()) * 7919u;
    for (auto _ : state)
    {
        const uint64_t position = NextPosition(seed);
        uint64_t copied = 0;
        while (copied < kReadSize)
        {
            const uint64_t at = position + copied;
            const size_t b = size_t(at / kChunk);
            const size_t size = blocks[b].size();
            if (pread(fd, stored.data(), size, off_t(dataStart + offsets[b])) != ssize_t(size) || !decode(stored.data(), size, decoded.data()))
                state.SkipWithError("decode failed");
            const uint64_t n = std::min<uint64_t>(kReadSize - copied, kChunk - at % kChunk);
            std::memcpy(out.data() + copied, decoded.data() + at % kChunk, n);
            copied += n;
        }
        benchmark::DoNotOptimize(out.data());
    }
    close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSize);
}

void BM_Direct_LZ4(benchmark::State& state)
{
    DirectBlocks(state, Fixture::Get().lz4Path, Fixture::Get().lz4Blocks, [](const uint8_t* in, size_t size, uint8_t* out) {
        return LZ4_decompress_safe(reinterpret_cast<const char*>(in), reinterpret_cast<char*>(out), int(size), kChunk) ==
               int(kChunk);
    });
}

void BM_Direct_LZMA(benchmark::State& state)
{
    if (Fixture::Get().lzmaPath.empty())
    {
        state.SkipWithError("liblzma.so.5 not found");
        return;
    }
    DirectBlocks(state, Fixture::Get().lzmaPath, Fixture::Get().lzmaBlocks,
                 [](const uint8_t* in, size_t size, uint8_t* out) { return Lzma::Get().Decode(in, size, out, kChunk); });
}

// Writing the whole stream as an LZ4 archive, against liblz4's fastest level over the same chunks.
void BM_ArchiveCreator_LZ4(benchmark::State& state)
{
    const Fixture& fixture = Fixture::Get();
    const std::string path = fixture.folder + "/created.tolvo";
    for (auto _ : state)
    {
        ArchiveCreator creator;
        creator.Open(CoreString(path.c_str()), false);
        creator.BeginChunkedBlock(kCompressionLZ4, 1, kChunk);
        creator.AddNodeWithData("data", 0, fixture.stream.data(), kStreamSize);
        creator.Finalize(nullptr);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreamSize);
}

void BM_Direct_LZ4Fast(benchmark::State& state)
{
    const Fixture& fixture = Fixture::Get();
    const std::string path = fixture.folder + "/direct.lz4";
    Bytes packed(LZ4_compressBound(kChunk));
    for (auto _ : state)
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (uint32_t at = 0; at < kStreamSize; at += kChunk)
        {
            const int n = LZ4_compress_fast(reinterpret_cast<const char*>(fixture.stream.data() + at),
                                            reinterpret_cast<char*>(packed.data()), kChunk, int(packed.size()), 1);
            benchmark::DoNotOptimize(write(fd, packed.data(), size_t(n)));
        }
        close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreamSize);
}
} // namespace

BENCHMARK(BM_Direct_Pread)->Threads(1)->Threads(15)->UseRealTime();
BENCHMARK(BM_ArchiveReadAt_Stored)->Threads(1)->Threads(15)->UseRealTime();
BENCHMARK(BM_Direct_LZ4)->Threads(1)->Threads(15)->UseRealTime();
BENCHMARK(BM_ArchiveReadAt_LZ4)->Threads(1)->Threads(15)->UseRealTime();
BENCHMARK(BM_Direct_LZMA)->Threads(1)->Threads(15)->UseRealTime();
BENCHMARK(BM_ArchiveReadAt_LZMA)->Threads(1)->Threads(15)->UseRealTime();
BENCHMARK(BM_Direct_LZ4Fast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArchiveCreator_LZ4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Test helpers for the archive code, the one place for archive test data: deterministic data, LZ4 blocks made
// with the engine's own compressor, LZMA blocks made with the system's liblzma (loaded at run time, so the
// library needs no link entry), archive bytes assembled from given stored blocks, and legacy stream headers.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Archive/ArchiveHeaderIO.h"
#include "Runtime/Utilities/LZ4Codec.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

namespace ArchiveTest
{
typedef std::vector<uint8_t> Bytes;

// Text-like bytes (words drawn at random) that compress well but not trivially.
inline Bytes Text(size_t size, uint32_t seed = 7)
{
    static const char* const kWords[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ", "a ", "lazy ",
                                         "dog ", "archive ", "block ", "node ", "stream ", "cache ", "reader ", "\n"};
    Bytes data;
    data.reserve(size + 16);
    while (data.size() < size)
    {
        seed = seed * 1664525u + 1013904223u;
        const char* word = kWords[(seed >> 20) % 16];
        data.insert(data.end(), word, word + std::strlen(word));
    }
    data.resize(size);
    return data;
}

// Bytes that do not compress.
inline Bytes Noise(size_t size, uint32_t seed = 11)
{
    Bytes data(size);
    for (uint8_t& byte : data)
    {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return data;
}

// An LZ4 block as archives store it.
inline Bytes LZ4Encode(const Bytes& input)
{
    LZ4Compressor compressor;
    Bytes out(compressor.GetMaxCompressedSize(static_cast<uint32_t>(input.size())));
    uint32_t size = static_cast<uint32_t>(out.size());
    EXPECT_TRUE(compressor.Compress(input.data(), static_cast<uint32_t>(input.size()), out.data(), &size));
    out.resize(size);
    return out;
}

// liblzma's LZMA-alone encoder, found at run time.
struct LzmaApi
{
    // Mirrors liblzma's public structures far enough for the alone encoder.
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
        void* reserved_ptr[4];
        uint64_t reserved_int[4];
        size_t reserved_size[2];
        int reserved_enum[2];
        uint8_t spare[64];
    };
    typedef bool (*PresetFn)(void* options, uint32_t preset);
    typedef int (*AloneEncoderFn)(Stream* stream, const void* options);
    typedef int (*CodeFn)(Stream* stream, int action);
    typedef void (*EndFn)(Stream* stream);

    PresetFn preset = nullptr;
    AloneEncoderFn aloneEncoder = nullptr;
    CodeFn code = nullptr;
    EndFn end = nullptr;

    static const LzmaApi& Get()
    {
        static const LzmaApi api = [] {
            LzmaApi a;
            void* library = dlopen("liblzma.so.5", RTLD_NOW);
            if (library != nullptr)
            {
                a.preset = reinterpret_cast<PresetFn>(dlsym(library, "lzma_lzma_preset"));
                a.aloneEncoder = reinterpret_cast<AloneEncoderFn>(dlsym(library, "lzma_alone_encoder"));
                a.code = reinterpret_cast<CodeFn>(dlsym(library, "lzma_code"));
                a.end = reinterpret_cast<EndFn>(dlsym(library, "lzma_end"));
            }
            return a;
        }();
        return api;
    }
    bool Available() const { return preset && aloneEncoder && code && end; }
};

// An LZMA block as archives store it: the 5 property bytes, then the raw stream (the alone format's 8-byte
// size is left out). withSizeField keeps it (the legacy web stream's layout).
inline Bytes LzmaEncode(const Bytes& input, bool withSizeField = false)
{
    const LzmaApi& api = LzmaApi::Get();
    if (!api.Available())
        return {};
    alignas(16) uint8_t options[256] = {};
    api.preset(options, 6);
    // A smaller dictionary keeps the decoder's memory small for test-sized data.
    uint32_t dictionary = 1u << 20;
    std::memcpy(options, &dictionary, 4);
    LzmaApi::Stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (api.aloneEncoder(&stream, options) != 0)
        return {};
    Bytes out(input.size() + input.size() / 2 + 4096);
    stream.next_in = input.data();
    stream.avail_in = input.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    int result = 0;
    while ((result = api.code(&stream, 3 /* LZMA_FINISH */)) == 0)
    {
    }
    out.resize(stream.total_out);
    api.end(&stream);
    if (result != 1 /* LZMA_STREAM_END */)
        return {};
    if (!withSizeField)
        out.erase(out.begin() + 5, out.begin() + 13);
    return out;
}

struct Block
{
    Bytes stored;
    uint32_t uncompressedSize;
    uint16_t flags;
};

struct Node
{
    std::string path;
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
};

// Writes through a memory file and returns the bytes.
template <class WriteFn>
Bytes WriteToMemory(WriteFn write)
{
    ContiguousMemoryFileData* data =
        TOLVO_NEW(ContiguousMemoryFileData, kMemTempAlloc)(kMemTempAlloc, nullptr, 0, false);
    Bytes bytes;
    {
        // The entry's file holds the data; the test keeps its own reference to read it back.
        data->AddReference();
        FileAccessor file;
        EXPECT_TRUE(file.Open(MakeMemoryFileEntryForData(kMemTempAlloc, kFileOpenReadWrite, data, true),
                              kFileOpenReadWrite, 0));
        write(file);
    }
    bytes.resize(data->GetSize());
    data->Read(0, bytes.size(), bytes.data());
    data->Release();
    return bytes;
}

inline ArchiveBlockTable MakeBlockTable(const std::vector<Block>& blocks)
{
    ArchiveBlockTable table;
    for (const Block& block : blocks)
        table.blocks.push_back(ArchiveBlock{block.uncompressedSize, static_cast<uint32_t>(block.stored.size()), block.flags});
    return table;
}

inline ArchiveNodeTable MakeNodeTable(const std::vector<Node>& nodes)
{
    ArchiveNodeTable table(kMemFile);
    for (const Node& node : nodes)
    {
        ArchiveNode& n = table.emplace_back();
        n.path = node.path.c_str();
        n.offset = node.offset;
        n.size = node.size;
        n.flags = node.flags;
    }
    return table;
}

// A TolvoFS archive with an uncompressed directory (or one compressed with directoryBlob's codec, when given).
inline Bytes BuildArchive(const std::vector<Block>& blocks, const std::vector<Node>& nodes, bool directoryAtEnd,
                          uint32_t extraFlags = 0)
{
    const ArchiveBlockTable blockTable = MakeBlockTable(blocks);
    const ArchiveNodeTable nodeTable = MakeNodeTable(nodes);
    const Bytes directory = WriteToMemory([&](FileAccessor& file) {
        WriteBlockTable(file, blockTable);
        WriteNodeTable(file, nodeTable);
    });
    Bytes data;
    for (const Block& block : blocks)
        data.insert(data.end(), block.stored.begin(), block.stored.end());
    ArchiveHeader header;
    header.flags = kDirectoryHasNodes | (directoryAtEnd ? uint32_t(kDirectoryAtEnd) : 0u) | extraFlags;
    header.compressedDirectorySize = header.uncompressedDirectorySize = static_cast<uint32_t>(directory.size());
    header.totalSize = ArchiveHeaderSize(header) + directory.size() + data.size();
    const Bytes headerBytes = WriteToMemory([&](FileAccessor& file) { WriteArchiveHeader(file, header); });
    Bytes out = headerBytes;
    if (!directoryAtEnd)
        out.insert(out.end(), directory.begin(), directory.end());
    out.insert(out.end(), data.begin(), data.end());
    if (directoryAtEnd)
        out.insert(out.end(), directory.begin(), directory.end());
    return out;
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutU32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}
inline void PutU64(Bytes& out, uint64_t value)
{
    PutU32(out, static_cast<uint32_t>(value >> 32));
    PutU32(out, static_cast<uint32_t>(value));
}
inline void PutString(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// The header of a legacy streamed archive (signature "TolvoWeb" or "TolvoRaw", version 3) with one level whose
// storedSize bytes decode to uncompressedSize; the stored bytes follow the header directly.
inline Bytes LegacyStreamHeader(const char* signature, uint32_t storedSize, uint32_t uncompressedSize)
{
    Bytes header;
    PutString(header, signature);
    PutU32(header, 3);
    PutString(header, "fusion-2.x");
    PutString(header, "2.6.1");
    PutU32(header, 0);
    const uint32_t headerSize = static_cast<uint32_t>(header.size() + 4 + 4 + 4 + 8 + 4 + 4);
    PutU32(header, headerSize);
    PutU32(header, 1);
    PutU32(header, 1);
    PutU32(header, storedSize);
    PutU32(header, uncompressedSize);
    PutU32(header, headerSize + storedSize);
    PutU32(header, 0);
    EXPECT_EQ(headerSize, header.size());
    return header;
}
} // namespace ArchiveTest

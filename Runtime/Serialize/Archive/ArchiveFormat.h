// The archive container's records and flag words: header, block and node, the signatures, and the limits
// the readers apply to data from files.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/Hash128.h"

extern const char* const kArchiveSignatureFS;      // "TolvoFS": written and read
extern const char* const kArchiveSignatureWeb;     // "TolvoWeb": legacy LZMA stream (or TolvoFS when version 6)
extern const char* const kArchiveSignatureRaw;     // "TolvoRaw": legacy stored stream
extern const char* const kArchiveSignatureArchive; // "TolvoArchive": legacy random-access layout
extern const char* const kArchiveMinimumPlayerVersion; // "5.x.x"

// Flag words as plain constants, so they combine with CompressionType codes.
// ArchiveFlags: the header's flags word.
constexpr uint32_t kDirectoryCompressionMask = 0x3F; // CompressionType of the directory blob
constexpr uint32_t kDirectoryHasNodes = 0x40;        // the node table follows the block table
constexpr uint32_t kDirectoryAtEnd = 0x80;           // the directory blob follows the block data
constexpr uint32_t kWebSignatureHeader = 0x100;      // written under "TolvoWeb": one more header byte

// ArchiveBlockFlags (16-bit).
constexpr uint16_t kBlockCompressionMask = 0x3F;
constexpr uint16_t kBlockStreamed = 0x40; // decoded front to back in windows

// ArchiveNodeFlags; other bits are carried through unchanged.
constexpr uint32_t kNodeDirectory = 0x1;
constexpr uint32_t kNodeSerializedFile = 0x4;

enum : uint32_t
{
    kArchiveCurrentVersion = 6,
    kArchiveLegacyArchiveVersion = 5,
    // Longest signature read before a file is refused ("TolvoArchive" has 12 characters).
    kArchiveMaxSignatureLength = 16,
    // Longest version string accepted in a header.
    kArchiveMaxVersionStringLength = 255,
};

struct ArchiveHeader
{
    ArchiveHeader();

    CoreString signature;
    uint32_t version;
    CoreString minimumPlayerVersion;
    CoreString engineVersion;
    uint64_t totalSize;
    uint32_t compressedDirectorySize;
    uint32_t uncompressedDirectorySize;
    uint32_t flags;
};

struct ArchiveBlock
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;
};

struct ArchiveNode
{
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t flags = 0;
    CoreString path{kMemString};
};

struct ArchiveBlockTable
{
    ArchiveBlockTable() : blocks(kMemFile) {}
    Hash128 hash;
    dynamic_array<ArchiveBlock> blocks;
};

typedef dynamic_array<ArchiveNode> ArchiveNodeTable;

inline uint32_t GetBlockCompression(const ArchiveBlock& block)
{
    return block.flags & kBlockCompressionMask;
}
inline bool IsBlockStreamed(const ArchiveBlock& block)
{
    return (block.flags & kBlockStreamed) != 0;
}

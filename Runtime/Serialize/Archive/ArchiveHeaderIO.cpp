#include "Runtime/Serialize/Archive/ArchiveHeaderIO.h"

#include <cstring>

#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/EngineVersionText.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/BigEndianReads.h"

const char* const kArchiveSignatureFS = "TolvoFS";
const char* const kArchiveSignatureWeb = "TolvoWeb";
const char* const kArchiveSignatureRaw = "TolvoRaw";
const char* const kArchiveSignatureArchive = "TolvoArchive";
const char* const kArchiveMinimumPlayerVersion = "5.x.x";

ArchiveHeader::ArchiveHeader()
    : signature(kArchiveSignatureFS), version(kArchiveCurrentVersion), minimumPlayerVersion(kArchiveMinimumPlayerVersion),
      engineVersion(TOLVO_ENGINE_VERSION), totalSize(0), compressedDirectorySize(0), uncompressedDirectorySize(0),
      flags(0)
{
}

namespace
{
// Every node has at least its offset, size, flags and NUL; a legacy node its NUL and two 32-bit fields.
constexpr uint64_t kMinNodeBytes = 21;
constexpr uint64_t kMinLegacyNodeBytes = 9;
constexpr uint64_t kBlockBytes = 10;

bool ReadExact(FileAccessor& file, void* destination, uint64_t size)
{
    uint64_t got = 0;
    return file.Read(size, destination, &got) && got == size;
}

bool ReadU16(FileAccessor& file, uint16_t& value)
{
    uint8_t b[2];
    if (!ReadExact(file, b, 2))
        return false;
    value = static_cast<uint16_t>((b[0] << 8) | b[1]);
    return true;
}

bool ReadU32(FileAccessor& file, uint32_t& value)
{
    return ReadBigEndianUInt32(file, value);
}

bool ReadU64(FileAccessor& file, uint64_t& value)
{
    return ReadBigEndianUInt64(file, value);
}

bool Skip(FileAccessor& file, uint64_t size)
{
    uint8_t scratch[16];
    while (size > 0)
    {
        const uint64_t n = size < sizeof(scratch) ? size : sizeof(scratch);
        if (!ReadExact(file, scratch, n))
            return false;
        size -= n;
    }
    return true;
}

// Bytes left after the current position.
uint64_t Remaining(FileAccessor& file)
{
    const uint64_t size = file.Size();
    const uint64_t position = file.Position();
    return size > position ? size - position : 0;
}

bool ReadVersionString(FileAccessor& file, CoreString& text)
{
    return ReadArchiveCString(file, text, kArchiveMaxVersionStringLength);
}

bool Equals(const CoreString& text, const char* literal)
{
    return text.compare(literal) == 0;
}

bool WriteBytes(FileAccessor& file, const void* data, uint64_t size)
{
    uint64_t written = 0;
    return file.Write(size, data, &written) && written == size;
}

bool WriteU16(FileAccessor& file, uint16_t value)
{
    const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
    return WriteBytes(file, b, 2);
}

bool WriteU32(FileAccessor& file, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    return WriteBytes(file, b, 4);
}

bool WriteU64(FileAccessor& file, uint64_t value)
{
    return WriteU32(file, uint32_t(value >> 32)) && WriteU32(file, uint32_t(value));
}

bool WriteCString(FileAccessor& file, const CoreString& text)
{
    return WriteBytes(file, text.c_str(), uint64_t(text.size()) + 1);
}

// Legacy node flags come from the path's extension.
uint32_t LegacyNodeFlags(const CoreString& path)
{
    const CoreString extension = GetPathNameExtension(path);
    if (extension.empty() || Equals(extension, "assets") || Equals(extension, "sharedAssets"))
        return kNodeSerializedFile;
    return 0;
}
} // namespace

bool ReadArchiveCString(FileAccessor& file, CoreString& text, uint64_t maxLength)
{
    text.clear();
    text.reserve(64);
    for (uint64_t count = 0; count < maxLength; ++count)
    {
        char c = 0;
        uint64_t got = 0;
        if (!file.Read(1, &c, &got) || got != 1)
            return false;
        if (c == '\0')
            return true;
        text.push_back(c);
    }
    // One more byte may still be the NUL that ends a string of exactly maxLength characters.
    char c = 1;
    uint64_t got = 0;
    return file.Read(1, &c, &got) && got == 1 && c == '\0';
}

int ReadArchiveSignature(FileAccessor& file, ArchiveHeader& header)
{
    // The string's own success is not consulted: a signature that ends the file without its NUL is
    // classified by its characters. An overlong one matches nothing.
    ReadArchiveCString(file, header.signature, kArchiveMaxSignatureLength);
    if (Equals(header.signature, kArchiveSignatureFS) || Equals(header.signature, kArchiveSignatureArchive) ||
        Equals(header.signature, kArchiveSignatureRaw))
        return 0;
    if (!Equals(header.signature, kArchiveSignatureWeb))
        return -1;
    const uint64_t position = file.Position();
    uint32_t version = 0;
    if (ReadU32(file, version) && version == kArchiveCurrentVersion)
        header.signature = kArchiveSignatureFS;
    file.Seek(static_cast<int64_t>(position), kFileOriginBegin);
    return 0;
}

bool IsArchiveOrRaw(const ArchiveHeader& header)
{
    return Equals(header.signature, kArchiveSignatureArchive) || Equals(header.signature, kArchiveSignatureRaw);
}

bool IsWebOrRaw(const ArchiveHeader& header)
{
    return Equals(header.signature, kArchiveSignatureWeb) || Equals(header.signature, kArchiveSignatureRaw);
}

int ReadArchiveHeader(FileAccessor& file, ArchiveHeader& header)
{
    if (!Equals(header.signature, kArchiveSignatureFS))
        return -1;
    if (!ReadU32(file, header.version))
        return 1;
    if (header.version > kArchiveCurrentVersion)
        return -1;
    if (!ReadVersionString(file, header.minimumPlayerVersion) || !ReadVersionString(file, header.engineVersion) ||
        !ReadU64(file, header.totalSize) || !ReadU32(file, header.compressedDirectorySize) ||
        !ReadU32(file, header.uncompressedDirectorySize))
        return 1;
    if (header.uncompressedDirectorySize < header.compressedDirectorySize)
        return -1;
    if (!ReadU32(file, header.flags))
        return 1;
    return 0;
}

int ReadLegacyHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockTable& blocks)
{
    uint32_t headerSize = 0, levelsBeforeStreaming = 0, levelCount = 0, skipped = 0;
    if (!ReadU32(file, header.version) || !ReadVersionString(file, header.minimumPlayerVersion) ||
        !ReadVersionString(file, header.engineVersion))
        return 1;
    if (header.version > 3 && !Skip(file, 16 + 4))
        return 1;
    if (!ReadU32(file, skipped) || !ReadU32(file, headerSize) || !ReadU32(file, levelsBeforeStreaming) ||
        !ReadU32(file, levelCount))
        return 1;
    header.uncompressedDirectorySize = headerSize;
    if (levelsBeforeStreaming > levelCount)
        return 1;
    // The level pairs are skipped up to the last: bound their count by the bytes that exist.
    if (uint64_t(levelCount) * 8 > Remaining(file))
        return 1;
    uint32_t compressedEnd = 0, uncompressedEnd = 0;
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        if (!ReadU32(file, compressedEnd) || !ReadU32(file, uncompressedEnd))
            return 1;
    }
    header.totalSize = 0;
    if (header.version > 1)
    {
        uint32_t completeSize = 0;
        if (!ReadU32(file, completeSize))
            return 1;
        header.totalSize = completeSize;
    }
    if (header.version > 2 && !ReadU32(file, skipped))
        return 1;
    header.flags = 0;
    header.compressedDirectorySize = header.uncompressedDirectorySize;
    blocks.blocks.resize_initialized(1, true);
    ArchiveBlock& block = blocks.blocks[0];
    block.uncompressedSize = uncompressedEnd;
    block.compressedSize = compressedEnd;
    const uint32_t code = Equals(header.signature, kArchiveSignatureWeb) ? kCompressionLZMA : kCompressionNone;
    block.flags = static_cast<uint16_t>(code | kBlockStreamed);
    return 0;
}

int ReadWebOrRawHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockTable& blocks)
{
    if (!IsWebOrRaw(header))
        return -1;
    return ReadLegacyHeader(file, header, blocks);
}

int ReadLegacyDirectory(FileAccessor& file, ArchiveNodeTable& nodes, uint64_t limit)
{
    uint32_t count = 0;
    if (!ReadU32(file, count))
        return 1;
    if (limit < 4 || uint64_t(count) * kMinLegacyNodeBytes > limit - 4)
        return -1;
    nodes.resize_initialized(count, true);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode& node = nodes[i];
        uint32_t offset = 0, size = 0;
        if (!ReadArchiveCString(file, node.path, limit) || !ReadU32(file, offset) || !ReadU32(file, size))
            return 1;
        node.offset = offset;
        node.size = size;
        node.flags = LegacyNodeFlags(node.path);
    }
    return 0;
}

int ReadArchiveOrRawHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockTable& blocks,
                           ArchiveNodeTable& nodes)
{
    if (Equals(header.signature, kArchiveSignatureRaw))
    {
        const int result = ReadLegacyHeader(file, header, blocks);
        if (result != 0)
            return result;
        if (!file.Seek(static_cast<int64_t>(DataOffset(header)), kFileOriginBegin))
            return 1;
        return ReadLegacyDirectory(file, nodes, Remaining(file));
    }
    if (!Equals(header.signature, kArchiveSignatureArchive))
        return -1;

    uint64_t bodyPosition = 0;
    if (!ReadU64(file, bodyPosition))
        return 1;
    if (bodyPosition > file.Size() || !file.Seek(static_cast<int64_t>(bodyPosition), kFileOriginBegin))
        return 1;
    uint32_t skipped = 0, directoryPosition = 0;
    if (!ReadU32(file, header.version))
        return 1;
    if (header.version != kArchiveLegacyArchiveVersion)
        return -1;
    if (!ReadVersionString(file, header.minimumPlayerVersion) || !ReadVersionString(file, header.engineVersion) ||
        !Skip(file, 16) || !ReadU32(file, skipped) || !ReadU32(file, skipped) || !ReadU32(file, directoryPosition))
        return 1;
    // A directory position that wraps past the end of a 64-bit offset is not an archive.
    if (bodyPosition + directoryPosition < bodyPosition)
        return -1;
    if (bodyPosition + directoryPosition > file.Size() ||
        !file.Seek(static_cast<int64_t>(bodyPosition + directoryPosition), kFileOriginBegin))
        return 1;
    uint32_t dataOffset = 0, nodeCount = 0;
    if (!ReadU32(file, dataOffset) || !ReadU32(file, nodeCount))
        return 1;
    if (uint64_t(nodeCount) * kMinNodeBytes > Remaining(file))
        return 1;
    nodes.resize_initialized(nodeCount, true);
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        ArchiveNode& node = nodes[i];
        if (!ReadU64(file, node.offset) || !ReadU64(file, node.size) || !ReadU32(file, node.flags) ||
            !ReadArchiveCString(file, node.path, Remaining(file)))
            return 1;
        if (node.offset + node.size < node.offset)
            return -1;
    }
    uint32_t blockCount = 0;
    if (!ReadU32(file, blockCount))
        return 1;
    blocks.blocks.clear();
    if (blockCount > 0)
    {
        // Both offset arrays hold B + 1 entries (24 bytes each together).
        if ((uint64_t(blockCount) + 1) * 24 > Remaining(file))
            return 1;
        blocks.blocks.resize_initialized(blockCount, true);
        uint64_t previous = 0;
        if (!ReadU64(file, previous))
            return 1;
        for (uint32_t i = 0; i < blockCount; ++i)
        {
            uint64_t next = 0;
            if (!ReadU64(file, next))
                return 1;
            // Sizes are differences of 64-bit offsets: one that is negative or past 32 bits is refused
            // instead of being cut to 32 bits.
            if (next < previous || next - previous > 0xFFFFFFFFull)
                return -1;
            blocks.blocks[i].uncompressedSize = static_cast<uint32_t>(next - previous);
            previous = next;
        }
        uint64_t previousStored = 0;
        for (uint32_t i = 0; i <= blockCount; ++i)
        {
            uint64_t stored = 0;
            uint32_t code = 0, streamed = 0;
            if (!ReadU64(file, stored) || !ReadU32(file, code) || !ReadU32(file, streamed))
                return 1;
            if (i >= 1)
            {
                if (stored < previousStored || stored - previousStored > 0xFFFFFFFFull)
                    return -1;
                blocks.blocks[i - 1].compressedSize = static_cast<uint32_t>(stored - previousStored);
            }
            if (i < blockCount)
                blocks.blocks[i].flags = static_cast<uint16_t>((code & kBlockCompressionMask) |
                                                               ((streamed & 1) != 0 ? kBlockStreamed : 0));
            previousStored = stored;
        }
    }
    header.flags = kDirectoryHasNodes;
    header.compressedDirectorySize = dataOffset;
    header.uncompressedDirectorySize = dataOffset;
    return 0;
}

int ReadBlockTable(FileAccessor& file, ArchiveBlockTable& blocks, uint64_t limit)
{
    uint32_t count = 0;
    if (!ReadExact(file, blocks.hash.hashData.bytes, 16) || !ReadU32(file, count))
        return 1;
    if (limit < 20 || uint64_t(count) * kBlockBytes > limit - 20)
        return -1;
    blocks.blocks.resize_initialized(count, true);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveBlock& block = blocks.blocks[i];
        if (!ReadU32(file, block.uncompressedSize) || !ReadU32(file, block.compressedSize) || !ReadU16(file, block.flags))
            return 1;
    }
    return 0;
}

int ReadNodeTable(FileAccessor& file, const ArchiveHeader& header, ArchiveNodeTable& nodes, uint64_t limit)
{
    if (IsWebOrRaw(header))
        return ReadLegacyDirectory(file, nodes, limit);
    if (Equals(header.signature, kArchiveSignatureArchive))
        return -1;
    uint32_t count = 0;
    if (!ReadU32(file, count))
        return 1;
    if (limit < 4 || uint64_t(count) * kMinNodeBytes > limit - 4)
        return -1;
    nodes.resize_initialized(count, true);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode& node = nodes[i];
        if (!ReadU64(file, node.offset) || !ReadU64(file, node.size) || !ReadU32(file, node.flags) ||
            !ReadArchiveCString(file, node.path, limit))
            return 1;
        // A range that wraps around the 64-bit offsets cannot address the data stream.
        if (node.offset + node.size < node.offset)
            return -1;
    }
    return 0;
}

bool IsArchiveFile(FileAccessor& file)
{
    CoreString signature;
    ReadArchiveCString(file, signature, kArchiveMaxSignatureLength);
    return Equals(signature, kArchiveSignatureFS) || Equals(signature, kArchiveSignatureWeb) ||
           Equals(signature, kArchiveSignatureRaw) || Equals(signature, kArchiveSignatureArchive);
}

bool WriteArchiveHeader(FileAccessor& file, const ArchiveHeader& header)
{
    return WriteCString(file, header.signature) && WriteU32(file, header.version) &&
           WriteCString(file, header.minimumPlayerVersion) && WriteCString(file, header.engineVersion) &&
           WriteU64(file, header.totalSize) && WriteU32(file, header.compressedDirectorySize) &&
           WriteU32(file, header.uncompressedDirectorySize) && WriteU32(file, header.flags);
}

bool WriteBlockTable(FileAccessor& file, const ArchiveBlockTable& blocks)
{
    if (!WriteBytes(file, blocks.hash.hashData.bytes, 16) || !WriteU32(file, blocks.blocks.size()))
        return false;
    for (const ArchiveBlock& block : blocks.blocks)
    {
        if (!WriteU32(file, block.uncompressedSize) || !WriteU32(file, block.compressedSize) ||
            !WriteU16(file, block.flags))
            return false;
    }
    return true;
}

bool WriteNodeTable(FileAccessor& file, const ArchiveNodeTable& nodes)
{
    if (!WriteU32(file, nodes.size()))
        return false;
    for (const ArchiveNode& node : nodes)
    {
        if (!WriteU64(file, node.offset) || !WriteU64(file, node.size) || !WriteU32(file, node.flags) ||
            !WriteCString(file, node.path))
            return false;
    }
    return true;
}

uint64_t ArchiveHeaderSize(const ArchiveHeader& header)
{
    const uint64_t strings = uint64_t(header.minimumPlayerVersion.size()) + header.engineVersion.size();
    if ((header.flags & kWebSignatureHeader) != 0)
        return 36 + strings;
    return header.signature.size() + 27 + strings;
}

uint64_t BlockTableSize(const ArchiveBlockTable& blocks)
{
    return 20 + kBlockBytes * blocks.blocks.size();
}

uint64_t NodeTableSize(const ArchiveNodeTable& nodes)
{
    uint64_t size = 4;
    for (const ArchiveNode& node : nodes)
        size += kMinNodeBytes + node.path.size();
    return size;
}

uint64_t DirectoryOffset(const ArchiveHeader& header)
{
    if ((header.flags & kDirectoryAtEnd) != 0)
    {
        if (header.totalSize == 0 || header.totalSize < header.compressedDirectorySize)
            return kArchiveInvalidOffset;
        return header.totalSize - header.compressedDirectorySize;
    }
    if (IsWebOrRaw(header))
        return 9;
    return ArchiveHeaderSize(header);
}

uint64_t DataOffset(const ArchiveHeader& header)
{
    if (Equals(header.signature, kArchiveSignatureArchive))
        return header.compressedDirectorySize;
    const uint64_t base = Equals(header.signature, kArchiveSignatureFS) ? ArchiveHeaderSize(header) : 0;
    if ((header.flags & kDirectoryAtEnd) != 0)
        return base;
    return base + header.compressedDirectorySize;
}

uint64_t StreamStartOffset(const ArchiveHeader& header)
{
    if ((header.flags & kDirectoryAtEnd) != 0 && header.totalSize == 0)
        return 0;
    if (IsWebOrRaw(header))
        return header.compressedDirectorySize;
    return DirectoryOffset(header);
}

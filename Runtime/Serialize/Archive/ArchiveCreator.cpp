#include "Runtime/Serialize/Archive/ArchiveCreator.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Archive/ArchiveHeaderIO.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

const char* const kArchiveBeginBlockFirstMessage = "BeginBlock must be called before adding any data to the archive '%s'!";
const char* const kArchiveOpenForWritingMessage = "Unable to open archive file for writing: '%s', error: %d";
const char* const kArchiveReserveHeaderMessage = "Unable to reserve header in the archive file: '%s'";
const char* const kArchiveWriteChunkMessage = "Failed to write compressed chunk to the archive '%s'! Error: %d";
const char* const kArchiveStreamBufferMessage = "Compression buffer must not be used for the streamed block!";
const char* const kArchiveCompressStreamMessage = "Failed to compress stream when creating archive '%s'!";
const char* const kArchiveWriteStreamMessage = "Failed to write compressed stream to the archive '%s'!";
const char* const kArchiveNodeExistsMessage = "Node '%s' already exists in the archive";
const char* const kArchiveNodeOverlapsMessage = "Node '%s' overlaps with existing node '%s' in the archive";
const char* const kArchiveReadSourceMessage = "Failed to read data from file '%s' when adding to the archive '%s'!";
const char* const kArchiveFinalBlockMessage = "Unable to process final block of to archive file: '%s'";
const char* const kArchiveCloseTemporaryMessage = "Failed to close temporary archive file: '%s'";
const char* const kArchiveOpenFinalMessage = "Unable to open final archive file for writing: %s";
const char* const kArchiveWriteDirectoryMessage = "Unable to write directory to archive file: '%s'";
const char* const kArchiveOpenTemporaryMessage = "Unable to open temporary archive file for reading: '%s'";
const char* const kArchiveCopyDataMessage = "Copying data failed when creating archive file: '%s'";
const char* const kArchiveSeekMessage = "Unable to seek archive file: '%s'";
const char* const kArchiveWriteHeaderMessage = "Unable to write header to archive file: '%s'";
const char* const kArchiveSizeMismatchMessage = "Mismatching archive size: '%s'. Expected %llu, got %llu";
const char* const kArchiveCloseMessage = "Failed to close archive file: '%s'";
const char* const kArchiveZeroChunkSizeMessage = "Chunk size 0 is not valid for the archive '%s'!";
const char* const kArchiveNodePastDataMessage = "Node '%s' ends past the data of the archive '%s'";

namespace
{
constexpr uint64_t kMaxStreamedBlockSize = 0xFFFFFFFFull;

CoreString TemporaryPath(const CoreString& path)
{
    return path + ".tmp";
}
} // namespace

ArchiveCreator::ArchiveCreator() = default;

ArchiveCreator::~ArchiveCreator()
{
    DestroyCompressor();
    if (m_OutputOpen)
        m_Output.Close();
}

void ArchiveCreator::DestroyCompressor()
{
    if (m_Compressor != nullptr)
    {
        if (m_StreamContext != nullptr)
            m_Compressor->DestroyStreamState(m_StreamContext);
        TOLVO_DELETE(m_Compressor, kMemFile);
    }
    m_Compressor = nullptr;
    m_StreamContext = nullptr;
}

bool ArchiveCreator::ReserveHeader()
{
    const uint64_t headerSize = ArchiveHeaderSize(m_Header);
    if (!m_Output.SetLength(headerSize) || !m_Output.Seek(0, kFileOriginEnd))
    {
        ErrorString(Format(kArchiveReserveHeaderMessage, m_Path.c_str()).c_str());
        return false;
    }
    return true;
}

bool ArchiveCreator::Open(const CoreString& path, bool directoryAtStart)
{
    m_Path = path;
    m_NodeNames.clear();
    m_Nodes.clear();
    m_BlockTable.blocks.clear();
    m_BlockTable.hash = Hash128();
    m_TotalUncompressed = 0;
    m_TotalCompressed = 0;
    if (directoryAtStart)
        m_Header.flags &= ~uint32_t(kDirectoryAtEnd);
    else
        m_Header.flags |= kDirectoryAtEnd;
    m_ComputeCrc = directoryAtStart;
    m_Crc = directoryAtStart ? CRC32Begin() : 0;

    const CoreString target = directoryAtStart ? TemporaryPath(path) : path;
    if (m_OutputOpen)
        m_Output.Close();
    FileEntry entry(target.c_str());
    m_OutputOpen = m_Output.Open(entry, kFileOpenWrite, 0);
    if (!m_OutputOpen)
    {
        ErrorString(Format(kArchiveOpenForWritingMessage, target.c_str(), int(m_Output.GetEntry().GetError())).c_str());
        return false;
    }
    if (!directoryAtStart)
        return ReserveHeader();
    return true;
}

bool ArchiveCreator::BeginBlock(bool streamed, CompressionType type, int level, uint32_t chunkSize)
{
    if (!streamed && chunkSize == 0)
    {
        ErrorString(Format(kArchiveZeroChunkSizeMessage, m_Path.c_str()).c_str());
        return false;
    }
    if (m_BlockBegun && !FlushBlock(true))
        return false;
    if (m_Compressor != nullptr && m_Compressor->GetCompressionType() != type)
        DestroyCompressor();
    if (streamed && m_Compressor != nullptr && m_StreamContext != nullptr)
    {
        // A new context for the new block; a compressor that declines leaves none.
        if (!m_Compressor->CreateStreamState(&m_StreamContext))
        {
            m_Compressor->DestroyStreamState(m_StreamContext);
            m_StreamContext = nullptr;
        }
    }
    m_ChunkSize = chunkSize;
    m_CompressionLevel = level;
    if (m_Compressor == nullptr && type != kCompressionNone)
    {
        m_Compressor = CreateCompressor(type, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    if (streamed && m_Compressor != nullptr && m_StreamContext == nullptr &&
        !m_Compressor->CreateStreamState(&m_StreamContext))
        return false;
    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    m_CurrentBlock.flags = static_cast<uint16_t>((uint32_t(type) & kBlockCompressionMask) | (streamed ? kBlockStreamed : 0));
    m_BlockBegun = true;
    return true;
}

bool ArchiveCreator::CheckBlockBegun()
{
    if (m_BlockBegun)
        return true;
    ErrorString(Format(kArchiveBeginBlockFirstMessage, m_Path.c_str()).c_str());
    return false;
}

bool ArchiveCreator::WriteOutput(const void* data, uint64_t size)
{
    uint64_t written = 0;
    return m_Output.Write(size, data, &written) && written == size;
}

bool ArchiveCreator::AddData(const void* data, uint32_t size)
{
    if (!CheckBlockBegun())
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (IsStreamed())
    {
        if (!m_Pending.empty())
        {
            ErrorString(kArchiveStreamBufferMessage);
            return false;
        }
        return FeedStream(bytes, size, false);
    }
    uint32_t done = 0;
    while (done < size)
    {
        const uint32_t n = std::min(m_ChunkSize - m_Pending.size(), size - done);
        if (m_Pending.empty() && n == m_ChunkSize)
        {
            // A whole chunk is compressed straight from the caller's memory.
            if (!CompressChunk(bytes + done, n))
                return false;
        }
        else
        {
            const uint32_t old = m_Pending.size();
            m_Pending.resize_uninitialized(old + n);
            std::memcpy(m_Pending.data() + old, bytes + done, n);
            if (m_Pending.size() == m_ChunkSize)
            {
                if (!CompressChunk(m_Pending.data(), m_Pending.size()))
                    return false;
                m_Pending.resize_uninitialized(0);
            }
        }
        done += n;
    }
    return true;
}

bool ArchiveCreator::CompressChunk(const uint8_t* data, uint32_t size)
{
    if (size == 0)
        return true;
    if (m_ComputeCrc)
        m_Crc = CRC32Update(m_Crc, data, size);
    const void* output = data;
    uint32_t written = size;
    uint32_t type = kCompressionNone;
    if (m_Compressor != nullptr)
    {
        if (m_CompressedBuffer.size() < size)
            m_CompressedBuffer.resize_uninitialized(size);
        uint32_t compressedSize = size;
        // A chunk that does not get smaller is stored raw.
        if (m_Compressor->Compress(data, size, m_CompressedBuffer.data(), &compressedSize) && compressedSize < size)
        {
            output = m_CompressedBuffer.data();
            written = compressedSize;
            type = m_Compressor->GetCompressionType();
        }
    }
    if (!WriteOutput(output, written))
    {
        ErrorString(Format(kArchiveWriteChunkMessage, m_Path.c_str(), int(m_Output.GetEntry().GetError())).c_str());
        return false;
    }
    m_TotalUncompressed += size;
    m_TotalCompressed += written;
    ArchiveBlock block = {size, written, static_cast<uint16_t>((m_CurrentBlock.flags & ~kBlockCompressionMask) | type)};
    m_BlockTable.blocks.push_back(block);
    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    return true;
}

// Streamed data, split so that no block passes 0xFFFFFFFF uncompressed bytes: a full block is closed and the
// rest starts the next block with the same settings.
bool ArchiveCreator::FeedStream(const uint8_t* data, uint64_t size, bool final)
{
    while (uint64_t(m_CurrentBlock.uncompressedSize) + size > kMaxStreamedBlockSize)
    {
        const uint32_t n = static_cast<uint32_t>(kMaxStreamedBlockSize - m_CurrentBlock.uncompressedSize);
        if (!CompressPendingStream(data, n, true))
            return false;
        data += n;
        size -= n;
    }
    return CompressPendingStream(data, static_cast<uint32_t>(size), final);
}

bool ArchiveCreator::CompressPendingStream(const uint8_t* data, uint32_t size, bool final)
{
    if (size == 0 && !final)
        return true;
    if (m_ComputeCrc)
        m_Crc = CRC32Update(m_Crc, data, size);
    uint32_t consumed = 0;
    uint64_t written = 0;
    for (;;)
    {
        const uint32_t remaining = size - consumed;
        uint32_t used = remaining;
        uint32_t produced = remaining;
        const void* output = data + consumed;
        if (m_Compressor != nullptr)
        {
            if (m_CompressedBuffer.size() < kStreamPieceSize)
                m_CompressedBuffer.resize_uninitialized(kStreamPieceSize);
            produced = kStreamPieceSize;
            if (!m_Compressor->CompressStream(m_StreamContext, remaining != 0 ? data + consumed : nullptr, &used,
                                              m_CompressedBuffer.data(), &produced, remaining == 0))
            {
                ErrorString(Format(kArchiveCompressStreamMessage, m_Path.c_str()).c_str());
                return false;
            }
            output = m_CompressedBuffer.data();
            if (produced == 0 && used == 0)
                break;
        }
        if (produced != 0 && !WriteOutput(output, produced))
        {
            ErrorString(Format(kArchiveWriteStreamMessage, m_Path.c_str()).c_str());
            return false;
        }
        consumed += used;
        written += produced;
        if (m_Compressor == nullptr || (consumed >= size && !final))
            break;
    }
    m_TotalUncompressed += size;
    m_TotalCompressed += written;
    m_CurrentBlock.uncompressedSize += size;
    m_CurrentBlock.compressedSize += static_cast<uint32_t>(written);
    if (final && m_CurrentBlock.uncompressedSize != 0)
    {
        m_BlockTable.blocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = 0;
        m_CurrentBlock.compressedSize = 0;
    }
    return true;
}

bool ArchiveCreator::FlushBlock(bool final)
{
    if (!CheckBlockBegun())
        return false;
    bool ok;
    if (IsStreamed())
        ok = FeedStream(m_Pending.data(), m_Pending.size(), final);
    else
        ok = CompressChunk(m_Pending.data(), m_Pending.size());
    m_Pending.resize_uninitialized(0);
    return ok;
}

bool ArchiveCreator::AddNode(const CoreString& path, uint32_t flags, uint64_t offset, uint64_t size)
{
    if (m_NodeNames.find(path) != m_NodeNames.end())
    {
        ErrorString(Format(kArchiveNodeExistsMessage, path.c_str()).c_str());
        return false;
    }
    // The name is taken even when the node is refused below.
    m_NodeNames.insert(path);
    if (offset + size < offset)
    {
        ErrorString(Format(kArchiveNodePastDataMessage, path.c_str(), m_Path.c_str()).c_str());
        return false;
    }
    for (const ArchiveNode& other : m_Nodes)
    {
        if (offset < other.offset + other.size && other.offset < offset + size)
        {
            ErrorString(Format(kArchiveNodeOverlapsMessage, path.c_str(), other.path.c_str()).c_str());
            return false;
        }
    }
    ArchiveNode& node = m_Nodes.emplace_back();
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path;
    return true;
}

bool ArchiveCreator::AddNodeAfterLast(const CoreString& path, uint32_t flags, uint64_t size)
{
    const uint64_t offset = m_Nodes.empty() ? 0 : m_Nodes.back().offset + m_Nodes.back().size;
    return AddNode(path, flags, offset, size);
}

bool ArchiveCreator::AddNodeWithData(const CoreString& path, uint32_t flags, const void* data, uint32_t size)
{
    if (!CheckBlockBegun())
        return false;
    return AddNodeAfterLast(path, flags, size) && AddData(data, size);
}

bool ArchiveCreator::AddFile(const CoreString& sourcePath, const CoreString& nodePath, uint32_t flags)
{
    if (!CheckBlockBegun())
        return false;
    FileEntry source(sourcePath.c_str());
    const bool directory = source.IsDirectory();
    FileAccessor file;
    uint64_t size = 0;
    if (!directory)
    {
        if (!file.Open(source, kFileOpenRead, 0))
            return false;
        size = file.Size();
    }
    if (!AddNodeAfterLast(nodePath, directory ? flags | kNodeDirectory : flags, size))
        return false;
    if (directory)
        return true;

    const uint64_t piece = IsStreamed() ? kStreamPieceSize : m_ChunkSize;
    uint64_t left = size;
    while (left > 0)
    {
        const uint64_t n = std::min<uint64_t>(piece - m_Pending.size(), left);
        const uint32_t old = m_Pending.size();
        m_Pending.resize_uninitialized(static_cast<uint32_t>(old + n));
        uint64_t got = 0;
        if (!file.Read(n, m_Pending.data() + old, &got) || got != n)
        {
            m_Pending.resize_uninitialized(old);
            ErrorString(Format(kArchiveReadSourceMessage, sourcePath.c_str(), m_Path.c_str()).c_str());
            return false;
        }
        left -= n;
        if ((IsStreamed() || m_Pending.size() == piece) && !FlushBlock(false))
            return false;
    }
    file.Close();
    return true;
}

bool ArchiveCreator::WriteDirectory()
{
    const uint64_t directorySize = BlockTableSize(m_BlockTable) + NodeTableSize(m_Nodes);
    if (directorySize > 0xFFFFFFFFull)
        return false;
    ContiguousMemoryFileData* blob = TOLVO_NEW(ContiguousMemoryFileData, kMemTempAlloc)(kMemTempAlloc, nullptr, directorySize, false);
    blob->AddReference();
    bool ok = false;
    {
        FileAccessor directory;
        if (directory.Open(MakeMemoryFileEntryForData(kMemTempAlloc, kFileOpenReadWrite, blob, true), kFileOpenReadWrite, 0) &&
            directory.SetLength(0) && WriteBlockTable(directory, m_BlockTable) && WriteNodeTable(directory, m_Nodes))
        {
            ok = true;
        }
    }
    if (ok)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.resize_uninitialized(static_cast<uint32_t>(directorySize));
        ok = blob->Read(0, directorySize, bytes.data()) == directorySize && WriteOutput(bytes.data(), directorySize);
    }
    blob->Release();
    m_Header.flags = (m_Header.flags & ~uint32_t(kDirectoryCompressionMask | kDirectoryHasNodes)) | kDirectoryHasNodes;
    m_Header.compressedDirectorySize = static_cast<uint32_t>(directorySize);
    m_Header.uncompressedDirectorySize = static_cast<uint32_t>(directorySize);
    m_Header.totalSize = ArchiveHeaderSize(m_Header) + directorySize + m_TotalCompressed;
    return ok;
}

bool ArchiveCreator::Finalize(uint32_t* crc)
{
    if (!CheckBlockBegun())
    {
        ErrorString(Format(kArchiveFinalBlockMessage, m_Path.c_str()).c_str());
        return false;
    }
    if (!FlushBlock(true))
    {
        ErrorString(Format(kArchiveFinalBlockMessage, m_Path.c_str()).c_str());
        return false;
    }
    // Nodes may be declared ahead of their data, but none may end past the data actually written.
    for (const ArchiveNode& node : m_Nodes)
    {
        if (node.offset + node.size > m_TotalUncompressed)
        {
            ErrorString(Format(kArchiveNodePastDataMessage, node.path.c_str(), m_Path.c_str()).c_str());
            return false;
        }
    }
    const uint64_t headerSize = ArchiveHeaderSize(m_Header);
    const bool directoryAtStart = (m_Header.flags & kDirectoryAtEnd) == 0;
    if (directoryAtStart)
    {
        const bool closed = m_Output.Close();
        m_OutputOpen = false;
        if (!closed)
        {
            ErrorString(Format(kArchiveCloseTemporaryMessage, TemporaryPath(m_Path).c_str()).c_str());
            return false;
        }
        FileEntry finalEntry(m_Path.c_str());
        m_OutputOpen = m_Output.Open(finalEntry, kFileOpenWrite, 0);
        if (!m_OutputOpen)
        {
            ErrorString(Format(kArchiveOpenFinalMessage, m_Path.c_str()).c_str());
            return false;
        }
        if (!ReserveHeader())
            return false;
        m_Crc = CRC32Finalize(m_Crc);
    }
    if (!WriteDirectory())
    {
        ErrorString(Format(kArchiveWriteDirectoryMessage, m_Path.c_str()).c_str());
        return false;
    }
    if (directoryAtStart)
    {
        const CoreString temporary = TemporaryPath(m_Path);
        FileAccessor source;
        FileEntry temporaryEntry(temporary.c_str());
        if (!source.Open(temporaryEntry, kFileOpenRead, 0))
        {
            ErrorString(Format(kArchiveOpenTemporaryMessage, temporary.c_str()).c_str());
            return false;
        }
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        buffer.resize_uninitialized(kCopyPieceSize);
        uint64_t copied = 0;
        for (;;)
        {
            uint64_t got = 0;
            if (!source.Read(kCopyPieceSize, buffer.data(), &got) || got == 0)
                break;
            if (!WriteOutput(buffer.data(), got))
                break;
            copied += got;
        }
        if (copied != m_TotalCompressed)
        {
            ErrorString(Format(kArchiveCopyDataMessage, m_Path.c_str()).c_str());
            return false;
        }
        source.Close();
        GetFileSystem().Delete(temporary.c_str(), true);
    }
    if (!m_Output.Seek(0, kFileOriginBegin))
    {
        ErrorString(Format(kArchiveSeekMessage, m_Path.c_str()).c_str());
        return false;
    }
    if (!WriteArchiveHeader(m_Output, m_Header))
    {
        ErrorString(Format(kArchiveWriteHeaderMessage, m_Path.c_str()).c_str());
        return false;
    }
    const uint64_t expected = headerSize + m_Header.compressedDirectorySize + m_TotalCompressed;
    const uint64_t actual = m_Output.Size();
    if (actual != expected)
    {
        ErrorString(Format(kArchiveSizeMismatchMessage, m_Path.c_str(), static_cast<unsigned long long>(expected),
                           static_cast<unsigned long long>(actual)).c_str());
        return false;
    }
    const bool closed = m_Output.Close();
    m_OutputOpen = false;
    if (!closed)
    {
        ErrorString(Format(kArchiveCloseMessage, m_Path.c_str()).c_str());
        return false;
    }
    if (crc != nullptr)
        *crc = m_ComputeCrc ? m_Crc : 0;
    return true;
}

uint64_t ArchiveCreator::EstimateOverheadSize(uint32_t nodeCount, uint64_t dataSize, uint32_t chunkSize)
{
    const uint64_t chunks = chunkSize == 0 ? 0 : dataSize / chunkSize;
    return 1024 + 2096ull * nodeCount + 12 * (chunks + 1);
}

// ArchiveCreator: writes one "TolvoFS" archive. The caller opens the output, begins blocks (chunked: every
// chunk compressed on its own; streamed: one block through a streaming compressor), adds data and nodes, and
// finalizes, which writes the directory (at the start or at the end) and the header. Used by one thread.
#pragma once

#include <cstdint>
#include <set>

#include "Runtime/Serialize/Archive/ArchiveFormat.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"

extern const char* const kArchiveBeginBlockFirstMessage;    // "BeginBlock must be called before adding any data..."
extern const char* const kArchiveOpenForWritingMessage;     // "Unable to open archive file for writing: '%s', error: %d"
extern const char* const kArchiveReserveHeaderMessage;      // "Unable to reserve header in the archive file: '%s'"
extern const char* const kArchiveWriteChunkMessage;         // "Failed to write compressed chunk to the archive '%s'! Error: %d"
extern const char* const kArchiveStreamBufferMessage;       // "Compression buffer must not be used for the streamed block!"
extern const char* const kArchiveCompressStreamMessage;     // "Failed to compress stream when creating archive '%s'!"
extern const char* const kArchiveWriteStreamMessage;        // "Failed to write compressed stream to the archive '%s'!"
extern const char* const kArchiveNodeExistsMessage;         // "Node '%s' already exists in the archive"
extern const char* const kArchiveNodeOverlapsMessage;       // "Node '%s' overlaps with existing node '%s' in the archive"
extern const char* const kArchiveReadSourceMessage;         // "Failed to read data from file '%s' when adding to ..."
extern const char* const kArchiveFinalBlockMessage;         // "Unable to process final block of to archive file: '%s'"
extern const char* const kArchiveCloseTemporaryMessage;     // "Failed to close temporary archive file: '%s'"
extern const char* const kArchiveOpenFinalMessage;          // "Unable to open final archive file for writing: %s"
extern const char* const kArchiveWriteDirectoryMessage;     // "Unable to write directory to archive file: '%s'"
extern const char* const kArchiveOpenTemporaryMessage;      // "Unable to open temporary archive file for reading: '%s'"
extern const char* const kArchiveCopyDataMessage;           // "Copying data failed when creating archive file: '%s'"
extern const char* const kArchiveSeekMessage;               // "Unable to seek archive file: '%s'"
extern const char* const kArchiveWriteHeaderMessage;        // "Unable to write header to archive file: '%s'"
extern const char* const kArchiveSizeMismatchMessage;       // "Mismatching archive size: '%s'. Expected %llu, got %llu"
extern const char* const kArchiveCloseMessage;              // "Failed to close archive file: '%s'"
// Refusals of this engine's own: a chunk size of 0 (chunking would never end), a node whose range ends past
// the archive's data (or wraps around).
extern const char* const kArchiveZeroChunkSizeMessage;      // "Chunk size 0 is not valid for the archive '%s'!"
extern const char* const kArchiveNodePastDataMessage;       // "Node '%s' ends past the data of the archive '%s'"

class ArchiveCreator
{
public:
    static constexpr uint32_t kStreamedChunkSize = 0xFFFFFFFFu;
    static constexpr uint32_t kStreamPieceSize = 131072;
    static constexpr uint32_t kCopyPieceSize = 0x8000;

    ArchiveCreator();
    ~ArchiveCreator();
    ArchiveCreator(const ArchiveCreator&) = delete;
    ArchiveCreator& operator=(const ArchiveCreator&) = delete;

    // With the directory at the start the block data first goes to path + ".tmp".
    bool Open(const CoreString& path, bool directoryAtStart);
    bool BeginBlock(bool streamed, CompressionType type, int level, uint32_t chunkSize);
    bool BeginStreamedBlock(CompressionType type, int level) { return BeginBlock(true, type, level, kStreamedChunkSize); }
    bool BeginChunkedBlock(CompressionType type, int level, uint32_t chunkSize)
    {
        return BeginBlock(false, type, level, chunkSize);
    }
    bool AddData(const void* data, uint32_t size);
    bool FlushBlock(bool final);
    bool AddNode(const CoreString& path, uint32_t flags, uint64_t offset, uint64_t size);
    bool AddNodeAfterLast(const CoreString& path, uint32_t flags, uint64_t size);
    bool AddNodeWithData(const CoreString& path, uint32_t flags, const void* data, uint32_t size);
    bool AddFile(const CoreString& sourcePath, const CoreString& nodePath, uint32_t flags);
    // On success writes the CRC-32 of the uncompressed data (directory at the start) or 0 to *crc.
    bool Finalize(uint32_t* crc);

    static uint64_t EstimateOverheadSize(uint32_t nodeCount, uint64_t dataSize, uint32_t chunkSize);

    const ArchiveBlockTable& GetBlockTable() const { return m_BlockTable; }
    const ArchiveNodeTable& GetNodes() const { return m_Nodes; }
    const ArchiveHeader& GetHeader() const { return m_Header; }
    uint64_t GetTotalUncompressed() const { return m_TotalUncompressed; }

private:
    bool CheckBlockBegun();
    bool IsStreamed() const { return (m_CurrentBlock.flags & kBlockStreamed) != 0; }
    bool CompressChunk(const uint8_t* data, uint32_t size);
    bool CompressPendingStream(const uint8_t* data, uint32_t size, bool final);
    bool FeedStream(const uint8_t* data, uint64_t size, bool final);
    bool WriteOutput(const void* data, uint64_t size);
    bool WriteDirectory();
    bool ReserveHeader();
    void DestroyCompressor();

    CoreString m_Path;
    FileAccessor m_Output;
    bool m_OutputOpen = false;
    std::set<CoreString, CoreStringLessFunctor, CoreStringSequenceAllocator<CoreString>> m_NodeNames;
    ArchiveHeader m_Header;
    ArchiveBlockTable m_BlockTable;
    ArchiveNodeTable m_Nodes{kMemFile};
    uint64_t m_TotalUncompressed = 0;
    uint64_t m_TotalCompressed = 0;
    uint32_t m_Crc = 0;
    bool m_ComputeCrc = false;
    int m_CompressionLevel = 5;
    uint32_t m_ChunkSize = 0;
    Compressor* m_Compressor = nullptr;
    StreamState* m_StreamContext = nullptr;
    dynamic_array<uint8_t> m_Pending{kMemFile};
    dynamic_array<uint8_t> m_CompressedBuffer{kMemFile};
    ArchiveBlock m_CurrentBlock = {0, 0, 0};
    bool m_BlockBegun = false;
};

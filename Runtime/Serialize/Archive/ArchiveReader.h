// ArchiveReader: an opened archive of any of the four layouts. It keeps the header, block table and node
// table, and reads the data stream at any position through a cache of decoded blocks that concurrent readers
// share (streamed blocks are decoded front to back in windows). Reference counted; any thread may read.
#pragma once

#include <cstdint>

#include "Runtime/Serialize/Archive/ArchiveFormat.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"

class FileObject;
class DirectoryListing;

extern const char* const kArchiveOpenFileMessage;   // "Unable to open archive file: %s"
extern const char* const kArchiveReadHeaderMessage; // "Unable to read header from archive file: %s"
// A block whose stored bytes end before it has given all its bytes (path, block index).
extern const char* const kArchiveBlockCorruptedMessage;

// One decoded block, or one window of a streamed block. Entries own whole cache lines, and the words that
// other readers touch (lock, users, and the index and stamp scanned under the cache mutex) share none with
// the fields the filling reader writes, so concurrent readers of different entries do not false-share.
struct alignas(64) ArchiveCacheEntry
{
    int32_t users = 0; // atomic
    int32_t lock = 0;  // atomic, 0 or 1
    int32_t blockIndex = -1;
    uint32_t stamp = 0; // use order; wraps harmlessly
    alignas(64) uint32_t windowStart = 0xFFFFFFFFu;
    dynamic_array<uint8_t> window{kMemDynamicArray};
    StreamState* streamContext = nullptr;
    dynamic_array<uint8_t> input{kMemDynamicArray};
    uint32_t inputPosition = 0;
    uint32_t storedRead = 0;
};

class ArchiveReader
{
public:
    // Windows of streamed blocks and the input pieces they are decoded from.
    static constexpr uint32_t kStreamWindowSize = 65536;
    static constexpr uint32_t kDecompressorSlots = 5;
    // At most this many extra accessors serve concurrent positioned reads.
    static constexpr uint32_t kMaxReadAccessors = 32;

    explicit ArchiveReader(MemoryLabel label);
    virtual ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    void AddReference() { __atomic_add_fetch(&m_ReferenceCount, 1, __ATOMIC_SEQ_CST); }
    // Destroys and frees the reader under its label when the last reference goes.
    void Release();

    // 0 opened (the file stays acquired once: release it when done with the first reads), -1 not a readable
    // archive or the file cannot be opened, 1 the file ended early or a read failed. An entry without a path
    // handler (a one-shot entry over memory) is kept open until destruction whatever autoClose says.
    int OpenFromEntry(const FileEntry& entry, uint64_t startOffset, bool autoClose);
    int OpenFromPath(const CoreString& path, uint64_t startOffset);
    bool AcquireFile();
    void ReleaseFile();

    // Reads the data stream. False when the position has no block (at or past the stream's end, even for size
    // 0) or decoding failed; a short count means the stored bytes ended early.
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead);
    bool ReadFromBlock(uint32_t block, uint64_t positionInBlock, uint64_t size, void* destination, uint64_t* bytesRead);
    // Positioned read of stored bytes, counted from the data start.
    bool ReadRaw(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead);

    // The first node whose path equals path exactly.
    const ArchiveNode* FindNode(const char* path) const;
    // Lists nodes whose path starts with prefix (a plain prefix test over nodes that stand together).
    bool Enumerate(const CoreString& prefix, DirectoryListing* list, uint32_t options) const;
    bool FindBlockForOffset(uint64_t position, uint32_t* blockIndex) const;
    // The first compressed streamed block; false (index = block count) when there is none.
    bool FindCompressedStreamedBlock(uint32_t* index) const;
    // Where a stored (uncompressed) range of the data stream lies in a plain file on the local disk.
    bool MapRangeToFile(uint64_t offset, uint64_t size, CoreString& path, uint64_t& fileOffset, uint64_t& fileSize) const;
    // Block table and (with kDirectoryHasNodes) node table from the accessor's position; limit bounds them.
    int ReadDirectory(FileAccessor& file, uint64_t limit);
    bool ParseDirectoryFromStream(FileObject* file);

    Decompressor* GetDecompressor(uint32_t code);

    const ArchiveHeader& GetHeader() const { return m_Header; }
    const ArchiveBlockTable& GetBlockTable() const { return m_Blocks; }
    const ArchiveNodeTable& GetNodes() const { return m_Nodes; }
    bool IsDirectoryRead() const { return __atomic_load_n(&m_DirectoryRead, __ATOMIC_ACQUIRE); }
    uint32_t GetDecodeBudget() const { return m_DecodeBudget; }
    // Length of the decoded data stream (0 before opening).
    uint64_t GetDataStreamSize() const { return m_BlockStarts.empty() ? 0 : m_BlockStarts.back(); }
    uint64_t GetDataStart() const { return m_DataStart; }
    const FileEntry& GetFileEntry() const { return m_FileEntry; }
    int32_t GetOpenCount() const { return __atomic_load_n(&m_OpenCount, __ATOMIC_ACQUIRE); }
    uint32_t GetCacheEntryCount();

    const CoreString& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(const CoreString& prefix) { m_MountPrefix = prefix; }
    const CoreString& GetArchiveDirectory() const { return m_ArchiveDirectory; }
    void SetArchiveDirectory(const CoreString& directory) { m_ArchiveDirectory = directory; }

private:
    int ReadHeader(uint64_t startOffset);
    int ReadCompressedDirectory(uint64_t startOffset);
    ArchiveCacheEntry* FindCachedBlock(uint32_t block, uint64_t positionInBlock);
    ArchiveCacheEntry* AcquireBlock(uint32_t block, int* status);
    void ReleaseBlock(ArchiveCacheEntry* entry);
    void ResetCacheEntry(ArchiveCacheEntry* entry, int32_t block);
    void DestroyCacheEntry(ArchiveCacheEntry* entry);
    void DestroyCache();
    int DecodeWholeBlock(ArchiveCacheEntry* entry);
    int AdvanceStreamedBlock(ArchiveCacheEntry* entry);
    void ReportCorruptBlock(int32_t block);
    void FeedDirectory(uint64_t position, const void* bytes, uint64_t count);
    void Stamp(ArchiveCacheEntry* entry) { entry->stamp = m_NextStamp++; }
    uint64_t GetFileSize();
    bool ReadRawFrom(FileAccessor& file, uint64_t position, uint64_t size, uint8_t* destination, uint64_t* bytesRead);
    // A second accessor on the archive file for one positioned read, or null (then m_File is used under the
    // file mutex): a handler's positioned read moves the position of the open file it reads, so concurrent
    // readers each take an accessor of their own instead of queueing on one. Taking and returning one is a
    // compare-and-swap on its slot; no lock is shared by readers.
    FileAccessor* TakeReadAccessor(uint32_t* slot);
    void ReturnReadAccessor(uint32_t slot);
    // Caller holds the file mutex; closes the idle accessors (a taken one is closed by a later call).
    void CloseReadAccessors();

    MemoryLabel m_Label;
    int32_t m_ReferenceCount = 1;
    ArchiveHeader m_Header;
    ArchiveBlockTable m_Blocks;
    ArchiveNodeTable m_Nodes{kMemFile};
    dynamic_array<uint64_t> m_BlockStarts{kMemDynamicArray};
    dynamic_array<uint64_t> m_StoredStarts{kMemDynamicArray};
    uint32_t m_DecodeBudget = 0;
    FileObject* m_DirectoryStream = nullptr;
    bool m_DirectoryRead = false;
    FileEntry m_FileEntry;
    FileAccessor m_File;
    bool m_AutoClose = true;
    uint64_t m_DataStart = 0;
    int32_t m_OpenCount = 0; // changed under the file mutex, read atomically by readers
    uint64_t m_FileSizeAtOpen = 0;
    Mutex m_FileMutex;
    CoreString m_MountPrefix{kMemString};
    CoreString m_ArchiveDirectory{kMemString};
    bool m_LegacySkip = false;
    dynamic_array<ArchiveCacheEntry*> m_Cache{kMemFile};
    Mutex m_CacheMutex;
    uint32_t m_NextStamp = 0;
    // Filled once under the decompressor mutex, then read without it.
    Decompressor* m_Decompressors[kDecompressorSlots] = {};
    Mutex m_DecompressorMutex;

    // The slots of the read accessors: empty (no accessor), idle (open, free) or busy (taken by one reader,
    // or being opened). One cache line each, as readers take and return them on every raw read.
    struct alignas(64) ReadAccessorSlot
    {
        int32_t state = 0;
        FileAccessor* file = nullptr;
    };
    ReadAccessorSlot m_ReadAccessors[kMaxReadAccessors];
    // Advanced by every raw read, read by no operation: on a line of its own, away from the fields every
    // reader reads.
    alignas(64) uint64_t m_SequentialPosition = 0;
};

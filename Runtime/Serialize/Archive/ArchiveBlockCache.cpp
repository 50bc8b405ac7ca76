// How an ArchiveReader delivers data-stream bytes: positioned reads of stored bytes, the shared cache of
// decoded blocks, whole-block and windowed (streamed) decoding, and the lazy legacy web directory.
//
// Entry states: free (lock 0, users 0), filling (lock 1 while AcquireBlock decodes), shared (lock 0, users > 0;
// whole blocks only) or owned (lock 1, users 1; a streamed block while one reader advances it). While the
// cache mutex is held entry locks are only tried, never waited for.
#include <sched.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Loading/BlockReadCursor.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"

namespace
{
// Bounds on how far one stored byte can expand, so a block table cannot make a reader allocate gigabytes for
// a few stored bytes: LZ4 never exceeds 255:1; LZMA of long runs reaches a few thousand to one.
constexpr uint64_t kMaxLZ4Expansion = 256;
constexpr uint64_t kMaxLZMAExpansion = 16384;
constexpr uint64_t kExpansionSlack = 65536;
// AdvanceStreamedBlock's status for a block whose stored bytes are all decoded before it gave all its bytes.
constexpr int kBlockEndsEarly = -3;

bool TryLock(ArchiveCacheEntry* entry)
{
    int32_t expected = 0;
    return __atomic_compare_exchange_n(&entry->lock, &expected, 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}
void Unlock(ArchiveCacheEntry* entry)
{
    __atomic_exchange_n(&entry->lock, 0, __ATOMIC_SEQ_CST);
}
bool IsLocked(ArchiveCacheEntry* entry)
{
    return __atomic_load_n(&entry->lock, __ATOMIC_SEQ_CST) != 0;
}
int32_t Users(ArchiveCacheEntry* entry)
{
    return __atomic_load_n(&entry->users, __ATOMIC_SEQ_CST);
}
void AddUsers(ArchiveCacheEntry* entry, int32_t delta)
{
    __atomic_add_fetch(&entry->users, delta, __ATOMIC_SEQ_CST);
}

uint64_t MaxDecodedSize(uint32_t code, uint64_t storedSize)
{
    if (code == kCompressionLZMA)
        return storedSize * kMaxLZMAExpansion + kExpansionSlack;
    return storedSize * kMaxLZ4Expansion + kExpansionSlack;
}
} // namespace

bool ArchiveReader::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    uint32_t first = 0;
    if (m_BlockStarts.empty() || !FindBlockForOffset(position, &first))
        return false;
    if (size == 0)
        return true;

    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t count = 0;
    const uint32_t blockCount = m_Blocks.blocks.size();
    for (uint32_t b = first; b < blockCount && count < size; ++b)
    {
        const uint64_t inBlock = b == first ? position - m_BlockStarts[b] : 0;
        const uint64_t rest = m_Blocks.blocks[b].uncompressedSize - inBlock;
        if (rest == 0)
            continue; // an empty block in the middle of the stream
        // 64-bit amounts: a request of 4 GiB or more is not cut to 32 bits.
        const uint64_t ask = std::min(size - count, rest);
        uint64_t got = 0;
        if (!ReadFromBlock(b, inBlock, ask, out + count, &got))
            return false;
        count += got;
        // A short block ends the read: bytes of the next block would land at the wrong stream position.
        if (got < ask)
            break;
    }
    if (!IsDirectoryRead() && count > 0)
        FeedDirectory(position, destination, count);
    if (bytesRead != nullptr)
        *bytesRead = count;
    return true;
}

bool ArchiveReader::ReadFromBlock(uint32_t block, uint64_t positionInBlock, uint64_t size, void* destination,
                                  uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    const ArchiveBlock& info = m_Blocks.blocks[block];
    const uint32_t code = GetBlockCompression(info);
    // Stored bytes (and a whole compressed block whose sizes are equal, which is stored as well) bypass the
    // cache and go straight into the caller's buffer.
    if (code == kCompressionNone || (!IsBlockStreamed(info) && info.uncompressedSize == info.compressedSize))
    {
        const uint64_t available = info.compressedSize > positionInBlock ? info.compressedSize - positionInBlock : 0;
        return ReadRaw(m_StoredStarts[block] + positionInBlock, std::min(size, available), destination, bytesRead);
    }

    ArchiveCacheEntry* entry = FindCachedBlock(block, positionInBlock);
    int status = 0;
    if (entry == nullptr)
        entry = AcquireBlock(block, &status);
    if (entry == nullptr)
        return status >= 0;

    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t copied = 0;
    status = 0;
    while (copied < size)
    {
        const uint64_t at = positionInBlock + copied;
        const uint64_t windowEnd = uint64_t(entry->windowStart) + entry->window.size();
        if (at >= entry->windowStart && at < windowEnd)
        {
            const uint64_t n = std::min(size - copied, windowEnd - at);
            std::memcpy(out + copied, entry->window.data() + (at - entry->windowStart), n);
            copied += n;
            continue;
        }
        if (!IsBlockStreamed(info))
            break;
        status = AdvanceStreamedBlock(entry);
        if (status != 0)
            break;
        if (entry->window.empty())
            break; // the block is exhausted
    }
    ReleaseBlock(entry);
    if (bytesRead != nullptr)
        *bytesRead = copied;
    return status >= 0;
}

bool ArchiveReader::ReadRaw(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    uint64_t total = 0;
    bool ok;
    uint32_t slot = 0;
    if (FileAccessor* file = TakeReadAccessor(&slot))
    {
        ok = ReadRawFrom(*file, position, size, static_cast<uint8_t*>(destination), &total);
        ReturnReadAccessor(slot);
    }
    else
    {
        Mutex::AutoLock lock(m_FileMutex);
        ok = ReadRawFrom(m_File, position, size, static_cast<uint8_t*>(destination), &total);
    }
    if (!ok)
        return false;
    __atomic_add_fetch(&m_SequentialPosition, total, __ATOMIC_RELAXED);
    if (bytesRead != nullptr)
        *bytesRead = total;
    return true;
}

bool ArchiveReader::ReadRawFrom(FileAccessor& file, uint64_t position, uint64_t size, uint8_t* out, uint64_t* bytesRead)
{
    uint64_t total = 0;
    if (m_LegacySkip && position < 5 && size > 0)
    {
        // The 5 LZMA property bytes come first; the 8-byte size field of the LZMA-alone header follows them.
        const uint64_t first = std::min<uint64_t>(5 - position, size);
        uint64_t got = 0;
        if (!file.ReadAt(m_DataStart + position, first, out, &got))
            return false;
        total = got;
        out += got;
        position += got;
        size -= got;
        if (got < first)
            size = 0;
    }
    if (size > 0)
    {
        const uint64_t at = m_DataStart + position + (m_LegacySkip ? 8 : 0);
        if (at < m_DataStart)
            return false;
        uint64_t got = 0;
        if (!file.ReadAt(at, size, out, &got))
        {
            // Reading at or past the end of the file is a short read, not a failure.
            if (at < file.Size())
                return false;
            got = 0;
        }
        total += got;
    }
    *bytesRead = total;
    return true;
}

uint64_t ArchiveReader::GetFileSize()
{
    // A file on a path handler keeps the size it had when it was opened; a one-shot stream (the converter's
    // download) grows while it is read.
    if (m_FileEntry.GetHandler() != nullptr)
        return __atomic_load_n(&m_FileSizeAtOpen, __ATOMIC_RELAXED);
    Mutex::AutoLock lock(m_FileMutex);
    return m_File.Size();
}

namespace
{
enum ReadAccessorState : int32_t
{
    kAccessorEmpty = 0,
    kAccessorIdle = 1,
    kAccessorBusy = 2,
};

bool TrySwapSlot(int32_t* state, int32_t from, int32_t to)
{
    return __atomic_compare_exchange_n(state, &from, to, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED);
}

// Where a thread starts looking for a free accessor: the one it used last, so a thread keeps to one slot
// (and one open file) while readers are fewer than slots.
thread_local uint32_t t_ReadAccessorHint = 0;
} // namespace

FileAccessor* ArchiveReader::TakeReadAccessor(uint32_t* slot)
{
    // A one-shot entry (memory, a stream) opens once: it is read through m_File alone. A file that is not
    // acquired is not open: the read goes to m_File, which fails it.
    if (m_FileEntry.GetHandler() == nullptr || GetOpenCount() == 0)
        return nullptr;
    const uint32_t start = t_ReadAccessorHint % kMaxReadAccessors;
    for (uint32_t i = 0; i < kMaxReadAccessors; ++i)
    {
        const uint32_t index = (start + i) % kMaxReadAccessors;
        ReadAccessorSlot& candidate = m_ReadAccessors[index];
        if (__atomic_load_n(&candidate.state, __ATOMIC_RELAXED) == kAccessorIdle &&
            TrySwapSlot(&candidate.state, kAccessorIdle, kAccessorBusy))
        {
            t_ReadAccessorHint = index;
            *slot = index;
            return candidate.file;
        }
    }
    // None free: open another in an empty slot, outside any lock.
    for (uint32_t i = 0; i < kMaxReadAccessors; ++i)
    {
        const uint32_t index = (start + i) % kMaxReadAccessors;
        ReadAccessorSlot& candidate = m_ReadAccessors[index];
        if (__atomic_load_n(&candidate.state, __ATOMIC_RELAXED) != kAccessorEmpty ||
            !TrySwapSlot(&candidate.state, kAccessorEmpty, kAccessorBusy))
            continue;
        FileAccessor* file = TOLVO_NEW(FileAccessor, kMemFile)();
        if (!file->Open(m_FileEntry, kFileOpenRead, kFileOpenSeekable))
        {
            TOLVO_DELETE(file, kMemFile);
            __atomic_store_n(&candidate.state, kAccessorEmpty, __ATOMIC_RELEASE);
            return nullptr;
        }
        candidate.file = file;
        t_ReadAccessorHint = index;
        *slot = index;
        return file;
    }
    return nullptr;
}

void ArchiveReader::ReturnReadAccessor(uint32_t slot)
{
    __atomic_store_n(&m_ReadAccessors[slot].state, kAccessorIdle, __ATOMIC_RELEASE);
}

void ArchiveReader::CloseReadAccessors()
{
    for (ReadAccessorSlot& slot : m_ReadAccessors)
    {
        if (!TrySwapSlot(&slot.state, kAccessorIdle, kAccessorBusy))
            continue;
        TOLVO_DELETE(slot.file, kMemFile);
        slot.file = nullptr;
        __atomic_store_n(&slot.state, kAccessorEmpty, __ATOMIC_RELEASE);
    }
}

Decompressor* ArchiveReader::GetDecompressor(uint32_t code)
{
    if (code == kCompressionNone)
        return nullptr;
    if (code >= kDecompressorSlots)
    {
        // No slot: the factory reports the unsupported code each time.
        Decompressor* codec = CreateDecompressor(static_cast<CompressionType>(code), kMemFile);
        if (codec != nullptr)
            TOLVO_DELETE(codec, kMemFile);
        return nullptr;
    }
    // Created once and kept until destruction: after the first use the slot is only read.
    if (Decompressor* existing = __atomic_load_n(&m_Decompressors[code], __ATOMIC_ACQUIRE))
        return existing;
    Mutex::AutoLock lock(m_DecompressorMutex);
    Decompressor* decompressor = __atomic_load_n(&m_Decompressors[code], __ATOMIC_RELAXED);
    if (decompressor == nullptr)
    {
        decompressor = CreateDecompressor(static_cast<CompressionType>(code), kMemFile);
        __atomic_store_n(&m_Decompressors[code], decompressor, __ATOMIC_RELEASE);
    }
    return decompressor;
}

ArchiveCacheEntry* ArchiveReader::FindCachedBlock(uint32_t block, uint64_t positionInBlock)
{
    const bool streamed = IsBlockStreamed(m_Blocks.blocks[block]);
    m_CacheMutex.Lock();
    for (ArchiveCacheEntry* entry : m_Cache)
    {
        if (entry->blockIndex != static_cast<int32_t>(block))
            continue;
        if (!streamed)
        {
            // Counted as a user before the cache mutex is left, so no one can take it as a victim meanwhile.
            AddUsers(entry, 1);
            m_CacheMutex.Unlock();
            // A whole block decodes in about a tenth of a millisecond: yield a little, then poll every
            // 0.1 ms (a 10 ms poll made concurrent readers of one block wait far longer than the decode).
            for (uint32_t polls = 0; IsLocked(entry); ++polls)
            {
                if (polls < 64)
                    sched_yield();
                else
                    Thread::Sleep(0.0001);
            }
            m_CacheMutex.Lock();
            if (entry->blockIndex != static_cast<int32_t>(block))
            {
                // Its decoding failed: the caller decodes the block itself.
                AddUsers(entry, -1);
                m_CacheMutex.Unlock();
                return nullptr;
            }
            Stamp(entry);
            m_CacheMutex.Unlock();
            return entry;
        }
        if (!TryLock(entry))
            continue;
        if (entry->windowStart <= positionInBlock && positionInBlock <= uint64_t(entry->windowStart) + entry->window.size())
        {
            AddUsers(entry, 1);
            Stamp(entry);
            m_CacheMutex.Unlock();
            return entry;
        }
        Unlock(entry);
    }
    m_CacheMutex.Unlock();
    return nullptr;
}

ArchiveCacheEntry* ArchiveReader::AcquireBlock(uint32_t block, int* status)
{
    ArchiveCacheEntry* victim = nullptr;
    {
        Mutex::AutoLock lock(m_CacheMutex);
        // Entries are only locked, and given users, under the cache mutex: one seen free here stays free
        // until the mutex is left. So the scan only reads (taking every free entry's lock in turn would bounce
        // each entry's line between the readers' cores) and locks the one it picks.
        for (ArchiveCacheEntry* entry : m_Cache)
        {
            if (IsLocked(entry) || Users(entry) != 0)
                continue;
            if (victim == nullptr || entry->stamp < victim->stamp)
                victim = entry;
        }
        if (victim != nullptr && !TryLock(victim))
            victim = nullptr; // cannot happen while the mutex is held; a new entry serves all the same
        if (victim == nullptr)
        {
            void* memory = MallocWithLabel(sizeof(ArchiveCacheEntry), alignof(ArchiveCacheEntry), kMemFile);
            victim = new (memory) ArchiveCacheEntry();
            victim->lock = 1;
            Stamp(victim);
            m_Cache.push_back(victim);
        }
        ResetCacheEntry(victim, static_cast<int32_t>(block));
        __atomic_store_n(&victim->users, 1, __ATOMIC_SEQ_CST);
    }

    const bool streamed = IsBlockStreamed(m_Blocks.blocks[block]);
    const int result = streamed ? AdvanceStreamedBlock(victim) : DecodeWholeBlock(victim);
    if (status != nullptr)
        *status = result;
    if (!streamed && result == 0)
    {
        Unlock(victim);
        return victim;
    }
    if (streamed && (result == 0 || result == 1))
        return victim;

    Mutex::AutoLock lock(m_CacheMutex);
    ResetCacheEntry(victim, -1);
    AddUsers(victim, -1);
    Unlock(victim);
    return nullptr;
}

void ArchiveReader::ReleaseBlock(ArchiveCacheEntry* entry)
{
    // The block is looked at while this reader still counts as a user (or holds the lock): once the users
    // drop, another reader may reset the entry to another block, and a whole block's reader that then saw
    // a streamed block would release a lock it does not hold.
    const bool streamed = entry->blockIndex >= 0 && IsBlockStreamed(m_Blocks.blocks[entry->blockIndex]);
    AddUsers(entry, -1);
    if (streamed)
        Unlock(entry);
}

void ArchiveReader::ResetCacheEntry(ArchiveCacheEntry* entry, int32_t block)
{
    if (entry->streamContext != nullptr && entry->blockIndex >= 0)
    {
        const ArchiveBlock& old = m_Blocks.blocks[entry->blockIndex];
        const bool keep = block >= 0 && IsBlockStreamed(m_Blocks.blocks[block]) &&
                          GetBlockCompression(m_Blocks.blocks[block]) == GetBlockCompression(old);
        if (!keep)
        {
            if (Decompressor* decompressor = GetDecompressor(GetBlockCompression(old)))
                decompressor->DestroyStreamState(entry->streamContext);
            entry->streamContext = nullptr;
        }
    }
    entry->blockIndex = block;
    entry->windowStart = 0;
    entry->window.resize_uninitialized(0);
    if (block >= 0)
    {
        const ArchiveBlock& info = m_Blocks.blocks[block];
        if (IsBlockStreamed(info) && GetBlockCompression(info) != kCompressionNone)
        {
            Decompressor* decompressor = GetDecompressor(GetBlockCompression(info));
            if (decompressor == nullptr || !decompressor->CreateStreamState(&entry->streamContext))
            {
                if (entry->streamContext != nullptr && decompressor != nullptr)
                    decompressor->DestroyStreamState(entry->streamContext);
                entry->streamContext = nullptr;
            }
        }
    }
    entry->input.resize_uninitialized(0);
    entry->inputPosition = 0;
    entry->storedRead = 0;
    Stamp(entry);
}

void ArchiveReader::DestroyCacheEntry(ArchiveCacheEntry* entry)
{
    if (entry->streamContext != nullptr && entry->blockIndex >= 0)
    {
        if (Decompressor* decompressor = GetDecompressor(GetBlockCompression(m_Blocks.blocks[entry->blockIndex])))
            decompressor->DestroyStreamState(entry->streamContext);
    }
    entry->~ArchiveCacheEntry();
    FreeWithLabel(entry, kMemFile);
}

void ArchiveReader::DestroyCache()
{
    Mutex::AutoLock lock(m_CacheMutex);
    for (ArchiveCacheEntry* entry : m_Cache)
        DestroyCacheEntry(entry);
    m_Cache.clear();
}

int ArchiveReader::DecodeWholeBlock(ArchiveCacheEntry* entry)
{
    const ArchiveBlock& info = m_Blocks.blocks[entry->blockIndex];
    const uint32_t code = GetBlockCompression(info);
    Decompressor* decompressor = GetDecompressor(code);
    if (code != kCompressionNone && decompressor == nullptr)
        return -1;
    const uint64_t stored = m_StoredStarts[entry->blockIndex];
    const uint32_t uncompressed = info.uncompressedSize;
    const uint32_t compressed = info.compressedSize;

    {
        // Stored bytes that the file does not hold (yet) are a short read: nothing is allocated for them.
        const uint64_t fileSize = GetFileSize();
        const uint64_t start = m_DataStart + stored + (m_LegacySkip && stored >= 5 ? 8 : 0);
        if (start < m_DataStart || start > fileSize || fileSize - start < compressed)
            return 1;
    }

    uint64_t got = 0;
    if (uncompressed != compressed)
    {
        if (uncompressed > MaxDecodedSize(code, compressed))
            return -1;
        entry->input.resize_uninitialized(compressed);
        if (!ReadRaw(stored, compressed, entry->input.data(), &got))
            return -2;
        if (got < compressed)
            return 1;
        entry->window.resize_uninitialized(uncompressed);
        uint32_t sourceSize = compressed;
        uint32_t destinationSize = uncompressed;
        if (!decompressor->Decompress(entry->input.data(), &sourceSize, entry->window.data(), &destinationSize) ||
            destinationSize != uncompressed)
        {
            entry->window.resize_uninitialized(0);
            return -1;
        }
    }
    else
    {
        entry->window.resize_uninitialized(uncompressed);
        if (!ReadRaw(stored, compressed, entry->window.data(), &got))
            return -2;
        if (got < compressed)
        {
            entry->window.resize_uninitialized(0);
            return 1;
        }
    }
    entry->windowStart = 0;
    return 0;
}

int ArchiveReader::AdvanceStreamedBlock(ArchiveCacheEntry* entry)
{
    const ArchiveBlock& info = m_Blocks.blocks[entry->blockIndex];
    const uint32_t code = GetBlockCompression(info);
    Decompressor* decompressor = GetDecompressor(code);
    if (code != kCompressionNone && (decompressor == nullptr || entry->streamContext == nullptr))
        return -1;
    const uint64_t stored = m_StoredStarts[entry->blockIndex];
    const uint32_t uncompressed = info.uncompressedSize;
    const uint32_t compressed = info.compressedSize;

    entry->windowStart += entry->window.size();
    const uint32_t want = std::min<uint32_t>(uncompressed - entry->windowStart, kStreamWindowSize);
    entry->window.resize_uninitialized(want);
    if (want == 0)
        return 0;

    uint32_t produced = 0;
    int status = 0;
    for (;;)
    {
        if (entry->inputPosition >= entry->input.size())
        {
            const uint32_t toRead = std::min<uint32_t>(compressed - entry->storedRead, kStreamWindowSize);
            if (toRead > 0)
            {
                entry->inputPosition = 0;
                entry->input.resize_uninitialized(kStreamWindowSize);
                uint64_t got = 0;
                if (!ReadRaw(stored + entry->storedRead, toRead, entry->input.data(), &got))
                {
                    entry->input.resize_uninitialized(0);
                    status = -2;
                    break;
                }
                entry->input.resize_uninitialized(static_cast<uint32_t>(got));
                entry->storedRead += static_cast<uint32_t>(got);
            }
        }
        uint32_t available = entry->input.size() > entry->inputPosition ? entry->input.size() - entry->inputPosition : 0;
        uint32_t space = want - produced;
        const bool final = uint64_t(entry->windowStart) + want == uncompressed &&
                           uint64_t(entry->storedRead) + available == compressed;
        if (available == 0 && !final && entry->storedRead < compressed)
        {
            status = 1; // the file does not hold the block's next stored bytes (yet)
            break;
        }
        // Once every stored byte is read the decoder is still called with no new input: it may hold buffered
        // input that yields more bytes. It is never handed a null buffer.
        static const uint8_t s_NoInput = 0;
        const uint8_t* source = available != 0 ? entry->input.data() + entry->inputPosition : &s_NoInput;
        if (!decompressor->DecompressStream(entry->streamContext, source, &available,
                                            entry->window.data() + produced, &space, final))
        {
            status = -1;
            break;
        }
        if (available == 0 && space == 0)
        {
            // With every stored byte read, a block that still owes bytes ends early: it is corrupt.
            status = entry->storedRead == compressed ? kBlockEndsEarly : 1;
            break;
        }
        entry->inputPosition += available;
        produced += space;
        if (produced >= want)
        {
            status = 0;
            break;
        }
    }
    entry->window.resize_uninitialized(produced);
    if (status == kBlockEndsEarly)
    {
        // What was decoded is real data; the read that needs the missing bytes fails.
        if (produced > 0)
            status = 0;
        else
        {
            ReportCorruptBlock(entry->blockIndex);
            status = -1;
        }
    }
    return status;
}

void ArchiveReader::ReportCorruptBlock(int32_t block)
{
    const CoreString message = Format(kArchiveBlockCorruptedMessage, m_FileEntry.GetPath(), block);
    ReportLogMessage(message.c_str(), kCorruptedFileLogMode);
}

void ArchiveReader::FeedDirectory(uint64_t position, const void* bytes, uint64_t count)
{
    if (m_DirectoryStream == nullptr && position == 0)
    {
        ContiguousMemoryFileData* view =
            TOLVO_NEW(ContiguousMemoryFileData, kMemTempAlloc)(kMemTempAlloc, const_cast<void*>(bytes), count, false);
        {
            MemoryFile file(kMemTempAlloc, view, kFileOpenRead);
            view->Release();
            __atomic_store_n(&m_DirectoryRead, ParseDirectoryFromStream(&file), __ATOMIC_RELEASE);
        }
    }
    if (IsDirectoryRead())
        return;
    if (m_DirectoryStream == nullptr)
        m_DirectoryStream = TOLVO_NEW(MemoryFile, kMemFile)(kMemFile, nullptr, kFileOpenReadWrite);
    // Only bytes that continue the collected start are taken: a gap would parse as zeros.
    if (position != m_DirectoryStream->Size())
        return;
    uint64_t written = 0;
    if (!m_DirectoryStream->Seek(static_cast<int64_t>(position), kFileOriginBegin) ||
        !m_DirectoryStream->Write(count, bytes, &written))
        return;
    __atomic_store_n(&m_DirectoryRead, ParseDirectoryFromStream(m_DirectoryStream), __ATOMIC_RELEASE);
    if (IsDirectoryRead())
    {
        TOLVO_DELETE(m_DirectoryStream, kMemFile);
        m_DirectoryStream = nullptr;
    }
}

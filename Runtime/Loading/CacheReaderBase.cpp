// Default operations of the block caches.
#include "Runtime/Loading/CacheReaderBase.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"

const char* const kCacheReaderNoMemoryAddressMessage =
    "GetAddressOfMemory called on CacheReaderBase which does not support it";
const char* const kCacheWriterNoMemoryAddressMessage =
    "GetAddressOfMemory called on CacheWriterBase which does not support it";

const void* CacheReaderBase::GetAddressOfMemory() const
{
    ReportLogMessage(kCacheReaderNoMemoryAddressMessage, kLogModeError);
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ReportLogMessage(kCacheWriterNoMemoryAddressMessage, kLogModeError);
    return nullptr;
}

void CacheReaderBase::ReadThroughBlocks(void* destination, uint32_t position, uint32_t size)
{
    if (size == 0)
        return;
    const uint32_t blockSize = GetBlockSize();
    const uint64_t end = static_cast<uint64_t>(position) + size;
    char* out = static_cast<char*>(destination);
    for (uint64_t block = position / blockSize; block <= (end - 1) / blockSize; ++block)
    {
        const char* begin = nullptr;
        const char* blockEnd = nullptr;
        LockBlock(static_cast<uint32_t>(block), begin, blockEnd);
        const uint64_t blockStart = block * blockSize;
        const uint64_t from = position > blockStart ? position : blockStart;
        const uint64_t available = blockStart + static_cast<uint64_t>(blockEnd - begin);
        const uint64_t to = end < available ? end : available;
        if (to > from)
            std::memcpy(out + (from - position), begin + (from - blockStart), static_cast<size_t>(to - from));
        // A block the cache could not fill (past the source, or a failed read the cache reported): the
        // caller gets zeros for the missing part, never what its buffer held before.
        const uint64_t blockLimit = end < blockStart + blockSize ? end : blockStart + blockSize;
        const uint64_t filled = to > from ? to : from;
        if (blockLimit > filled)
            std::memset(out + (filled - position), 0, static_cast<size_t>(blockLimit - filled));
        UnlockBlock(static_cast<uint32_t>(block));
    }
}

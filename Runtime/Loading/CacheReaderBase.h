// The block sources and sinks that every binary serialization reads from and writes to: a byte range cut into
// blocks of one fixed size (a multiple of 4), handed out one locked block at a time.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

extern const char* const kCacheReaderNoMemoryAddressMessage;
extern const char* const kCacheWriterNoMemoryAddressMessage;

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;
    // Copies size bytes from position into destination without going through a locked block.
    virtual void ReadUncached(void* destination, uint32_t position, uint32_t size) = 0;
    // The block's bytes as [begin, end); end - begin is the block size, less for the last block. A block at or
    // past the end of the source gives an empty range without touching memory outside the reader's storage.
    virtual void LockBlock(uint32_t block, const char*& begin, const char*& end) = 0;
    virtual void UnlockBlock(uint32_t block) = 0;
    virtual uint32_t GetBlockSize() const = 0;
    virtual CoreString GetSourceName() const = 0;
    virtual uint32_t GetLength() const = 0;
    // The whole source when it lies in memory in one piece; the base reports that it is not supported.
    virtual const void* GetAddressOfMemory() const;

    // Copies a range block by block through LockBlock/UnlockBlock (readers without a faster path use it as
    // their ReadUncached); a zero-size request copies nothing.
    void ReadThroughBlocks(void* destination, uint32_t position, uint32_t size);
};

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;
    // Called once at the end with the number of bytes written.
    virtual bool FinishWriting(uint32_t size) = 0;
    virtual bool CompletedWriting() const { return false; }
    // Provides the block for writing, creating storage as needed; end - begin is the block size.
    virtual void LockBlock(uint32_t block, char*& begin, char*& end) = 0;
    virtual void UnlockBlock(uint32_t block) = 0;
    virtual uint32_t GetBlockSize() const = 0;
    virtual CoreString GetSourceName() const = 0;
    virtual void* GetAddressOfMemory();
};

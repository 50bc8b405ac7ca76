// Block caches over byte arrays in memory, in blocks of 256 bytes, named "MemoryStream": the writer grows a
// caller's array, the reader serves a caller's bytes. Used to turn objects into bytes and back.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Loading/CacheReaderBase.h"

extern const char* const kMemoryStreamSourceName; // "MemoryStream"

class MemoryStreamCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint32_t kBlockSize = 256;

    explicit MemoryStreamCacheWriter(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) {}

    bool FinishWriting(uint32_t size) override;
    void LockBlock(uint32_t block, char*& begin, char*& end) override;
    void UnlockBlock(uint32_t block) override;
    uint32_t GetBlockSize() const override { return kBlockSize; }
    CoreString GetSourceName() const override;

private:
    dynamic_array<uint8_t>& m_Bytes;
    int32_t m_LockCount = 0;
};

class MemoryStreamCacheReader : public CacheReaderBase
{
public:
    static constexpr uint32_t kBlockSize = 256;

    MemoryStreamCacheReader(const uint8_t* data, uint32_t size) : m_Data(data), m_Size(size) {}
    explicit MemoryStreamCacheReader(const dynamic_array<uint8_t>& bytes)
        : m_Data(bytes.data()), m_Size(bytes.size())
    {
    }

    void ReadUncached(void* destination, uint32_t position, uint32_t size) override;
    void LockBlock(uint32_t block, const char*& begin, const char*& end) override;
    void UnlockBlock(uint32_t block) override;
    uint32_t GetBlockSize() const override { return kBlockSize; }
    CoreString GetSourceName() const override;
    uint32_t GetLength() const override { return m_Size; }
    const void* GetAddressOfMemory() const override { return m_Data; }

private:
    const uint8_t* m_Data;
    uint32_t m_Size;
    int32_t m_LockCount = 0;
};

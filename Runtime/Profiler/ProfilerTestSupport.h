// Test support of the profiler tests: a reader of the data stream (header, blocks, per-writer payloads) and
// output streams and writers that keep their bytes in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Profiler/ProfilerBlockPool.h"
#include "Runtime/Profiler/ProfilerBlockWriter.h"
#include "Runtime/Profiler/ProfilerStream.h"

struct ParsedProfilerBlock
{
    uint32_t number = 0;
    uint64_t threadID = 0;
    std::vector<uint8_t> payload;
    uint32_t footerNumber = 0;
};

template <class T>
T ReadLE(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Blocks back to back; every header and footer checked. False on any malformed block.
inline bool ParseProfilerBlocks(const uint8_t* data, size_t size, std::vector<ParsedProfilerBlock>& out)
{
    size_t at = 0;
    while (at < size)
    {
        if (size - at < 28 || ReadLE<uint32_t>(data + at) != ProfilerFormat::kBlockHeaderMagic)
            return false;
        ParsedProfilerBlock block;
        block.number = ReadLE<uint32_t>(data + at + 4);
        block.threadID = ReadLE<uint64_t>(data + at + 8);
        const uint32_t length = ReadLE<uint32_t>(data + at + 16);
        if (size - at < 28 + static_cast<size_t>(length))
            return false;
        block.payload.assign(data + at + 20, data + at + 20 + length);
        block.footerNumber = ReadLE<uint32_t>(data + at + 20 + length);
        if (ReadLE<uint32_t>(data + at + 24 + length) != ProfilerFormat::kBlockFooterMagic)
            return false;
        out.push_back(block);
        at += 28 + length;
    }
    return true;
}

// A writer that takes blocks of its own pool and keeps what it submits.
class RecordingWriter : public ProfilerBlockWriter
{
public:
    explicit RecordingWriter(uint32_t blockSize) : m_Pool(kMemProfiler, blockSize, 0) { m_NeedsLock = false; }
    ~RecordingWriter() override
    {
        for (ProfilerBlock* block : m_Submitted)
            m_Pool.Release(block);
        if (ProfilerBlock* block = GetCurrentBlock())
            m_Pool.Release(block);
    }
    ProfilerBlock* AcquireBlock(uint32_t minimumSize) override { return m_Pool.Acquire(minimumSize); }
    void SubmitBlock(ProfilerBlock* block) override { m_Submitted.push_back(block); }

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes;
        for (const ProfilerBlock* block : m_Submitted)
            bytes.insert(bytes.end(), block->data, block->data + block->usedSize);
        return bytes;
    }
    std::vector<ParsedProfilerBlock> Blocks() const
    {
        std::vector<ParsedProfilerBlock> blocks;
        const std::vector<uint8_t> bytes = Bytes();
        EXPECT_TRUE(ParseProfilerBlocks(bytes.data(), bytes.size(), blocks));
        return blocks;
    }
    ProfilerBlockPool m_Pool;
    std::vector<ProfilerBlock*> m_Submitted;
};

// An output stream into memory; it refuses writes while refusing is set.
class MemoryProfilerStream : public ProfilerStream
{
public:
    using ProfilerStream::ProfilerStream;
    ~MemoryProfilerStream() override { Shutdown(); }
    bool Write(const void* data, uint32_t size) override
    {
        if (m_Refusing)
            return false;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return true;
    }
    std::vector<uint8_t> m_Bytes;
    bool m_Refusing = false;
};

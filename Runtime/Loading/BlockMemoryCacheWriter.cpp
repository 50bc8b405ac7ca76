#include "Runtime/Loading/BlockMemoryCacheWriter.h"

#include "Runtime/Allocator/MemoryManager.h"

const char* const kBlockMemoryCacheWriterSourceName = "MemoryStream";

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label) : m_Blocks(label), m_Label(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

void BlockMemoryCacheWriter::ResizeBlocks(uint32_t count)
{
    while (m_Blocks.size() > count)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<char*>(
            MallocWithLabel(kBlockSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__)));
}

bool BlockMemoryCacheWriter::FinishWriting(uint32_t size)
{
    ResizeBlocks(size / kBlockSize + 1);
    m_Size = size;
    return true;
}

void BlockMemoryCacheWriter::LockBlock(uint32_t block, char*& begin, char*& end)
{
    if (block >= m_Blocks.size())
        ResizeBlocks(block + 1);
    begin = m_Blocks[block];
    end = begin + kBlockSize;
    ++m_Locks;
}

void BlockMemoryCacheWriter::UnlockBlock(uint32_t)
{
    --m_Locks;
}

CoreString BlockMemoryCacheWriter::GetSourceName() const
{
    return CoreString(kBlockMemoryCacheWriterSourceName);
}

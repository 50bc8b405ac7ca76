// The block-array reader's block access.
#include "Runtime/Loading/BlockArrayCacheReader.h"

const char* const kBlockArraySourceName = "none";

void BlockArrayCacheReader::LockBlock(uint32_t block, const char*& begin, const char*& end)
{
    const uint64_t blockStart = static_cast<uint64_t>(block) * m_BlockSize;
    // Past the last block the array has no entry to read: answer an empty range instead of indexing it.
    if (m_Blocks == nullptr || blockStart >= m_Length)
    {
        begin = end = nullptr;
        return;
    }
    const uint64_t left = m_Length - blockStart;
    begin = m_Blocks[block];
    end = begin + (left < m_BlockSize ? left : m_BlockSize);
}

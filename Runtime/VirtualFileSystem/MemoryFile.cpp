#include "Runtime/VirtualFileSystem/MemoryFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kMemoryFileSizeTooLargeMessage = "Memory file size %llu is above the supported %llu bytes";

void ReportMemoryFileSizeTooLarge(uint64_t size)
{
    ErrorString(Format(kMemoryFileSizeTooLargeMessage, static_cast<unsigned long long>(size),
                       static_cast<unsigned long long>(kMaxMemoryFileSize))
                    .c_str());
}

void MemoryFileData::Release()
{
    if (__atomic_sub_fetch(&m_ReferenceCount, 1, __ATOMIC_SEQ_CST) == 0)
        TOLVO_DELETE(this, m_ObjectLabel);
}

// ---------------------------------------------------------------------------------------------------------
// BlockedMemoryFileData

BlockedMemoryFileData::BlockedMemoryFileData(MemoryLabel label, uint32_t blockSize)
    : MemoryFileData(label, label), m_BlockSize(blockSize == 0 ? kDefaultBlockSize : blockSize), m_Blocks(label)
{
    m_Blocks.reserve(64);
}

BlockedMemoryFileData::~BlockedMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
    {
        if (block != nullptr)
            FreeWithLabel(block, m_DataLabel);
    }
}

bool BlockedMemoryFileData::Lock(void** out)
{
    m_Mutex.Lock();
    *out = nullptr;
    if (m_Size == 0)
        return true;
    if (m_Size > m_BlockSize)
    {
        void* whole = MallocWithLabel(m_Size, 16, m_DataLabel, kAllocateOptionReturnNullIfOutOfMemory);
        if (whole == nullptr)
        {
            m_Mutex.Unlock();
            return false;
        }
        Read(0, m_Size, whole);
        *out = whole;
        return true;
    }
    if (m_Blocks.empty())
        m_Blocks.resize_initialized(1);
    if (m_Blocks[0] == nullptr)
    {
        m_Blocks[0] = static_cast<uint8_t*>(
            MallocWithLabel(m_BlockSize, 16, m_DataLabel, kAllocateOptionReturnNullIfOutOfMemory));
        if (m_Blocks[0] == nullptr)
        {
            m_Mutex.Unlock();
            return false;
        }
        std::memset(m_Blocks[0], 0, m_BlockSize);
    }
    *out = m_Blocks[0];
    return true;
}

void BlockedMemoryFileData::Unlock(void* pointer)
{
    if (pointer != nullptr && (m_Blocks.empty() || pointer != m_Blocks[0]))
        FreeWithLabel(pointer, m_DataLabel);
    m_Mutex.Unlock();
}

uint64_t BlockedMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    size = std::min(size, m_Size - position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    uint64_t index = position / m_BlockSize;
    uint64_t offset = position % m_BlockSize;
    while (done < size && index < m_Blocks.size())
    {
        const uint64_t n = std::min<uint64_t>(m_BlockSize - offset, size - done);
        if (m_Blocks[index] != nullptr)
            std::memcpy(out + done, m_Blocks[index] + offset, n);
        else
            std::memset(out + done, 0, n);
        done += n;
        offset = 0;
        ++index;
    }
    return done;
}

uint64_t BlockedMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    // The whole end position is checked before anything is stored: a write past the supported size is
    // refused rather than wrapped into the low 32 bits.
    if (size == 0 || position > kMaxMemoryFileSize || size > kMaxMemoryFileSize - position)
        return 0;
    const uint64_t needed = (position + size - 1) / m_BlockSize + 1;
    if (needed > m_Blocks.size())
        m_Blocks.resize_initialized(static_cast<uint32_t>(needed));
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    uint64_t index = position / m_BlockSize;
    uint64_t offset = position % m_BlockSize;
    while (done < size)
    {
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<uint8_t*>(
                MallocWithLabel(m_BlockSize, 16, m_DataLabel, kAllocateOptionReturnNullIfOutOfMemory));
            if (m_Blocks[index] == nullptr)
                break;
            std::memset(m_Blocks[index], 0, m_BlockSize);
        }
        const uint64_t n = std::min<uint64_t>(m_BlockSize - offset, size - done);
        std::memcpy(m_Blocks[index] + offset, in + done, n);
        done += n;
        offset = 0;
        ++index;
    }
    m_Size = std::max(m_Size, position + done);
    return done;
}

bool BlockedMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size > kMaxMemoryFileSize)
        return false;
    const uint64_t keep = size / m_BlockSize + 1;
    for (uint64_t i = keep; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
            FreeWithLabel(m_Blocks[i], m_DataLabel);
    }
    m_Blocks.resize_initialized(static_cast<uint32_t>(keep));
    m_Size = size;
    return true;
}

uint64_t BlockedMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

MemoryFileData* BlockedMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    BlockedMemoryFileData* copy = TOLVO_NEW(BlockedMemoryFileData, kMemFile)(kMemFile, m_BlockSize);
    copy->m_Blocks.resize_initialized(m_Blocks.size());
    for (uint32_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] == nullptr)
            continue;
        uint8_t* block = static_cast<uint8_t*>(
            MallocWithLabel(m_BlockSize, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory));
        if (block == nullptr)
        {
            copy->Release();
            return nullptr;
        }
        std::memcpy(block, m_Blocks[i], m_BlockSize);
        copy->m_Blocks[i] = block;
    }
    copy->m_Size = m_Size;
    return copy;
}

uint32_t BlockedMemoryFileData::GetBlockTableSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Blocks.size();
}

bool BlockedMemoryFileData::IsBlockAllocated(uint32_t index)
{
    Mutex::AutoLock lock(m_Mutex);
    return index < m_Blocks.size() && m_Blocks[index] != nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// ContiguousMemoryFileData

ContiguousMemoryFileData::ContiguousMemoryFileData(MemoryLabel label, void* data, uint64_t size, bool takeOwnership)
    : MemoryFileData(label, label)
{
    if (size > kMaxMemoryFileSize)
    {
        // Refused whole: wrapping only the low 32 bits of the size would expose a cut view of the bytes.
        if (data != nullptr && takeOwnership)
            FreeWithLabel(data, label);
        return;
    }
    if (data != nullptr)
    {
        m_Data = static_cast<uint8_t*>(data);
        m_Size = m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (size != 0)
    {
        Reserve(size);
    }
}

ContiguousMemoryFileData::~ContiguousMemoryFileData()
{
    if (m_Owned && m_Data != nullptr)
        FreeWithLabel(m_Data, m_DataLabel);
}

bool ContiguousMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity && m_Owned)
        return true;
    uint8_t* data = static_cast<uint8_t*>(
        MallocWithLabel(capacity, 16, m_DataLabel, kAllocateOptionReturnNullIfOutOfMemory));
    if (data == nullptr)
        return false;
    if (m_Size != 0)
        std::memcpy(data, m_Data, m_Size);
    if (m_Owned && m_Data != nullptr)
        FreeWithLabel(m_Data, m_DataLabel);
    m_Data = data;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

bool ContiguousMemoryFileData::Lock(void** out)
{
    m_Mutex.Lock();
    *out = m_Size != 0 ? m_Data : nullptr;
    return true;
}

void ContiguousMemoryFileData::Unlock(void*)
{
    m_Mutex.Unlock();
}

uint64_t ContiguousMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    const uint64_t n = std::min(size, m_Size - position);
    std::memcpy(destination, m_Data + position, n);
    return n;
}

uint64_t ContiguousMemoryFileData::Write(uint64_t position, uint64_t count, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Owned)
    {
        // Caller memory is written in place and never grows.
        if (position >= m_Capacity)
            return 0;
        count = std::min(count, m_Capacity - position);
    }
    if (count == 0 || position > kMaxMemoryFileSize || count > kMaxMemoryFileSize - position)
        return 0;
    if (position + count > m_Size)
    {
        if (position + count > m_Capacity &&
            !Reserve(std::min(std::max(position + count, m_Capacity * 2), kMaxMemoryFileSize)))
            return 0;
        if (position > m_Size)
            std::memset(m_Data + m_Size, 0, position - m_Size);
        m_Size = position + count;
    }
    std::memcpy(m_Data + position, source, count);
    return count;
}

bool ContiguousMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size > kMaxMemoryFileSize)
        return false;
    if ((size > m_Capacity || !m_Owned) && !Reserve(std::max(size, m_Capacity)))
        return false;
    if (size > m_Size)
        std::memset(m_Data + m_Size, 0, size - m_Size);
    m_Size = size;
    return true;
}

uint64_t ContiguousMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

MemoryFileData* ContiguousMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    ContiguousMemoryFileData* copy = TOLVO_NEW(ContiguousMemoryFileData, kMemFile)(kMemFile, nullptr, m_Size, false);
    if (m_Size != 0)
    {
        if (copy->m_Data == nullptr)
        {
            copy->Release();
            return nullptr;
        }
        std::memcpy(copy->m_Data, m_Data, m_Size);
    }
    copy->m_Size = m_Size;
    return copy;
}

// ---------------------------------------------------------------------------------------------------------
// StreamingMemoryFileData

void StreamingMemoryFileData::Event::Signal()
{
    int32_t old = __atomic_load_n(&m_Count, __ATOMIC_SEQ_CST);
    for (;;)
    {
        const int32_t raised = old < 1 ? old + 1 : 1;
        if (__atomic_compare_exchange_n(&m_Count, &old, raised, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        {
            const int32_t wake = std::min(raised, 0) - std::min(old, 0);
            if (wake > 0)
                m_Semaphore.Signal(wake);
            return;
        }
    }
}

void StreamingMemoryFileData::Event::Wait()
{
    int32_t old = __atomic_load_n(&m_Count, __ATOMIC_SEQ_CST);
    for (;;)
    {
        if (old == INT32_MIN + 1)
            return;
        if (__atomic_compare_exchange_n(&m_Count, &old, old - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            break;
    }
    if (old - 1 < 0)
        m_Semaphore.WaitForSignal();
}

StreamingMemoryFileData::StreamingMemoryFileData(MemoryLabel label)
    : MemoryFileData(label, label), m_Committed(label), m_Free(label)
{
    m_Committed.reserve(4);
    m_Free.reserve(4);
}

StreamingMemoryFileData::~StreamingMemoryFileData()
{
    m_Blocking.store(false);
    m_FreeBlock.Signal();
    m_DataAvailable.Signal();
    if (m_WriteBlock != nullptr)
        FreeWithLabel(m_WriteBlock, m_DataLabel);
    for (uint8_t* block : m_Committed)
        FreeWithLabel(block, m_DataLabel);
    for (uint8_t* block : m_Free)
        FreeWithLabel(block, m_DataLabel);
}

void StreamingMemoryFileData::SetBlocking(bool blocking)
{
    m_Blocking.store(blocking, std::memory_order_seq_cst);
    if (!blocking)
    {
        m_FreeBlock.Signal();
        m_DataAvailable.Signal();
    }
}

void StreamingMemoryFileData::SetUnlimited(bool unlimited)
{
    Mutex::AutoLock lock(m_FreeMutex);
    m_Unlimited = unlimited;
}

void StreamingMemoryFileData::SetMaxBlocks(int32_t count)
{
    Mutex::AutoLock lock(m_FreeMutex);
    m_BlockLimit = std::max(m_BlockLimit, count);
}

void StreamingMemoryFileData::SetBlockSize(uint32_t size)
{
    Mutex::AutoLock lock(m_FreeMutex);
    if (m_BlocksAllocated == 0 && size != 0)
        m_BlockSize = size;
}

uint8_t* StreamingMemoryFileData::AcquireBlock()
{
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_FreeMutex);
            if (!m_Free.empty())
            {
                uint8_t* block = m_Free.back();
                m_Free.pop_back();
                return block;
            }
            if (m_Unlimited || m_BlocksAllocated < m_BlockLimit)
            {
                ++m_BlocksAllocated;
            }
            else
            {
                if (!m_Blocking.load(std::memory_order_seq_cst))
                    return nullptr;
                goto wait;
            }
        }
        return static_cast<uint8_t*>(MallocWithLabel(m_BlockSize, 16, m_DataLabel));
    wait:
        m_WriterWaits.fetch_add(1, std::memory_order_acq_rel);
        m_FreeBlock.Wait();
        if (!m_Blocking.load(std::memory_order_seq_cst))
        {
            Mutex::AutoLock lock(m_FreeMutex);
            if (m_Free.empty())
                return nullptr;
            uint8_t* block = m_Free.back();
            m_Free.pop_back();
            return block;
        }
    }
}

void StreamingMemoryFileData::Commit(uint8_t* block, uint32_t bytes)
{
    {
        Mutex::AutoLock lock(m_CommittedMutex);
        m_Committed.push_back(block);
        m_CommittedBytes += bytes;
    }
    m_DataAvailable.Signal();
}

uint64_t StreamingMemoryFileData::Write(uint64_t, uint64_t size, const void* source)
{
    if (m_Finished.load(std::memory_order_seq_cst))
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        if (m_WriteBlock == nullptr)
        {
            m_WriteBlock = AcquireBlock();
            m_WriteOffset = 0;
            if (m_WriteBlock == nullptr)
                break;
        }
        const uint64_t n = std::min<uint64_t>(m_BlockSize - m_WriteOffset, size - done);
        std::memcpy(m_WriteBlock + m_WriteOffset, in + done, n);
        m_WriteOffset += static_cast<uint32_t>(n);
        done += n;
        if (m_WriteOffset == m_BlockSize)
        {
            Commit(m_WriteBlock, m_BlockSize);
            m_WriteBlock = nullptr;
        }
    }
    return done;
}

void StreamingMemoryFileData::FinishWriting()
{
    if (m_WriteBlock != nullptr)
    {
        if (m_WriteOffset != 0)
        {
            Commit(m_WriteBlock, m_WriteOffset);
        }
        else
        {
            Mutex::AutoLock lock(m_FreeMutex);
            m_Free.push_back(m_WriteBlock);
        }
    }
    m_WriteBlock = nullptr;
    m_WriteOffset = 0;
    m_Finished.store(true, std::memory_order_seq_cst);
    m_DataAvailable.Signal();
}

bool StreamingMemoryFileData::IsFinished()
{
    return m_Finished.load(std::memory_order_seq_cst);
}

uint64_t StreamingMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < size)
    {
        uint8_t* block = nullptr;
        uint64_t remaining = 0;
        uint64_t offset = 0;
        {
            Mutex::AutoLock lock(m_CommittedMutex);
            if (position + done < m_FirstKeptOffset)
                return done;
            const uint64_t r = position + done - m_FirstKeptOffset;
            const uint64_t index = r / m_BlockSize;
            offset = r % m_BlockSize;
            if (index < m_Committed.size() && r < m_CommittedBytes)
            {
                block = m_Committed[index];
                remaining = std::min(size - done, m_CommittedBytes - r);
            }
        }
        if (block != nullptr && remaining != 0)
        {
            const uint64_t n = std::min<uint64_t>(m_BlockSize - offset, remaining);
            std::memcpy(out + done, block + offset, n);
            done += n;
            continue;
        }
        if (!m_Blocking.load(std::memory_order_seq_cst) || IsFinished())
            return done;
        m_DataAvailable.Wait();
    }
    return done;
}

void StreamingMemoryFileData::ReleaseBefore(uint64_t position)
{
    dynamic_array<uint8_t*> released(m_DataLabel);
    {
        Mutex::AutoLock lock(m_CommittedMutex);
        uint32_t count = 0;
        // Only whole committed blocks go: never the block the writer may still be filling.
        while (count < m_Committed.size() && m_CommittedBytes >= m_BlockSize &&
               position >= m_FirstKeptOffset + m_BlockSize)
        {
            released.push_back(m_Committed[count]);
            ++count;
            m_FirstKeptOffset += m_BlockSize;
            m_CommittedBytes -= m_BlockSize;
        }
        if (count == 0)
            return;
        m_Committed.erase(m_Committed.begin(), m_Committed.begin() + count);
    }
    {
        Mutex::AutoLock lock(m_FreeMutex);
        for (uint8_t* block : released)
            m_Free.push_back(block);
    }
    m_FreeBlock.Signal();
}

uint64_t StreamingMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_CommittedMutex);
    return m_FirstKeptOffset + m_CommittedBytes;
}

// ---------------------------------------------------------------------------------------------------------
// MemoryFile

MemoryFile::MemoryFile(MemoryLabel label, MemoryFileData* data, FileOpenMode mode)
    : m_Data(data), m_Mode(mode), m_Label(label)
{
    if (m_Data != nullptr)
        m_Data->AddReference();
    else
        m_Data = TOLVO_NEW(BlockedMemoryFileData, label)(label, 8192);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (m_Data == nullptr || (m_Mode != kFileOpenRead && m_Mode != kFileOpenReadWrite))
        return false;
    const uint64_t n = m_Data->Read(position, size, destination);
    if (bytesRead != nullptr)
        *bytesRead = n;
    if (n > 0)
    {
        m_Position = position + n;
        return true;
    }
    return position <= m_Data->GetSize();
}

bool MemoryFile::Read(uint64_t size, void* destination, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, destination, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    const uint64_t n = m_Data->Write(position, size, source);
    if (n == 0 && size != 0 && (position > kMaxMemoryFileSize || size > kMaxMemoryFileSize - position))
    {
        ReportMemoryFileSizeTooLarge(position + std::min(size, UINT64_MAX - position));
        return false;
    }
    m_Position = position + n;
    if (bytesWritten != nullptr)
        *bytesWritten = n;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* source, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, source, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    const uint64_t size = m_Data->GetSize();
    uint64_t position;
    if (origin == kFileOriginCurrent)
        position = m_Position + static_cast<uint64_t>(offset);
    else if (origin == kFileOriginEnd)
        position = size - static_cast<uint64_t>(offset);
    else
        position = static_cast<uint64_t>(offset);
    if (position > size)
        return false;
    m_Position = position;
    return true;
}

bool MemoryFile::SetLength(uint64_t size)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    if (size > kMaxMemoryFileSize)
    {
        ReportMemoryFileSizeTooLarge(size);
        return false;
    }
    return m_Data->SetSize(size);
}

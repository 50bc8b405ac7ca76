// Block slots, read-ahead and uncached reads of the file cache reader.
#include "Runtime/Loading/FileCacheReader.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Loading/BlockReadCursor.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

const char* const kFileSizeMismatchMessage = "m_FileSize - position < size";
const char* const kFileReadIncompleteFormat =
    "The file '%s' is corrupted! Remove it and launch tolvo again!\n[Read %u of %u bytes at offset %u]";
const char* const kFileTooLargeForReaderFormat =
    "The file '%s' is %llu bytes long; serialized files of 4 GB or more cannot be read.";

FileCacheReader::FileCacheReader(MemoryLabel label, const CoreString& path, uint32_t blockSize, bool readAhead)
    : m_Label(label), m_BlockSize(blockSize), m_ReadAhead(readAhead)
{
    const CoreString absolute = PathToAbsolutePath(path);
    m_Path = CoreString(absolute.c_str(), absolute.size(), label);
    FileEntry entry(m_Path.c_str());
    const uint64_t size = entry.Exists() ? entry.Size() : 0;
    if (size > UINT32_MAX)
    {
        const CoreString message = Format(kFileTooLargeForReaderFormat, m_Path.c_str(),
                                          static_cast<unsigned long long>(size));
        ReportLogMessage(message.c_str(), kCorruptedFileLogMode);
    }
    else
    {
        m_FileSize = static_cast<uint32_t>(size);
    }
    for (int i = 0; i < 2; ++i)
    {
        m_Slots[i].data = static_cast<char*>(MallocWithLabel(blockSize, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
        m_Commands[i].owner = this;
    }
}

FileCacheReader::~FileCacheReader()
{
    for (int i = 0; i < 2; ++i)
    {
        WaitForCompletion(m_Commands[i]);
        FreeWithLabel(m_Slots[i].data, m_Label);
        m_Slots[i].data = nullptr;
    }
    if (m_SyncAccessor != nullptr)
        TOLVO_DELETE(m_SyncAccessor, m_Label);
    if (m_AsyncAccessor != nullptr)
        TOLVO_DELETE(m_AsyncAccessor, m_Label);
}

void FileCacheReader::ReportIncomplete(uint32_t bytesRead, uint32_t size, uint32_t offset) const
{
    const CoreString message = Format(kFileReadIncompleteFormat, m_Path.c_str(), bytesRead, size, offset);
    ReportLogMessage(message.c_str(), kCorruptedFileLogMode);
}

uint32_t FileCacheReader::ReadFile(FileAccessor*& accessor, char* destination, uint32_t offset, uint32_t size)
{
    m_FileReadCount.fetch_add(1, std::memory_order_relaxed);
    if (accessor == nullptr)
    {
        accessor = TOLVO_NEW(FileAccessor, m_Label)();
        FileEntry entry(m_Path.c_str());
        if (!accessor->Open(entry, kFileOpenRead, 0))
        {
            TOLVO_DELETE(accessor, m_Label);
            accessor = nullptr;
            return 0;
        }
    }
    // A single read may deliver less than asked; only the end of the file or an error stops the loop.
    uint64_t total = 0;
    while (total < size)
    {
        uint64_t count = 0;
        if (!accessor->ReadAt(offset + total, size - total, destination + total, &count) || count == 0)
            break;
        total += count;
    }
    return static_cast<uint32_t>(total);
}

void FileCacheReader::Fill(int slot, uint32_t block)
{
    ReadCommand& command = m_Commands[slot];
    const uint64_t offset = static_cast<uint64_t>(block) * m_BlockSize;
    const uint64_t left = m_FileSize - offset;
    command.destination = m_Slots[slot].data;
    command.size = static_cast<uint32_t>(left < m_BlockSize ? left : m_BlockSize);
    command.offset = static_cast<uint32_t>(offset);
    command.bytesRead = 0;
    command.reported = false;
    m_Slots[slot].block = static_cast<int32_t>(block);
}

void FileCacheReader::ExecuteSynchronously(ReadCommand& command)
{
    command.bytesRead = ReadFile(m_SyncAccessor, command.destination, command.offset, command.size);
    command.status.store(command.bytesRead == command.size ? kCommandDone : kCommandFailed,
                         std::memory_order_release);
}

bool FileCacheReader::IsInFlight(ReadCommand& command)
{
    return command.status.load(std::memory_order_acquire) == kCommandInFlight;
}

void FileCacheReader::WaitForCompletion(ReadCommand& command)
{
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_CommandMutex);
            if (command.status.load(std::memory_order_acquire) != kCommandInFlight)
                return;
            command.waiting = true;
        }
        // A failed wait is not a completion: the buffer may still be written. Look at the status again
        // (after a short pause, in case the semaphore keeps failing).
        if (!command.completed.WaitForSignal())
            Thread::Sleep(0.001);
    }
}

void FileCacheReader::ReadAheadJob(void* userData)
{
    ReadCommand& command = *static_cast<ReadCommand*>(userData);
    FileCacheReader& reader = *command.owner;
    command.bytesRead = reader.ReadFile(reader.m_AsyncAccessor, command.destination, command.offset, command.size);
    // The owner may destroy the reader as soon as it sees the final status, which it only reads under the
    // mutex: nothing of the reader is touched after the unlock.
    Mutex::AutoLock lock(reader.m_CommandMutex);
    command.status.store(command.bytesRead == command.size ? kCommandDone : kCommandFailed,
                         std::memory_order_release);
    if (command.waiting)
        command.completed.Signal();
}

void FileCacheReader::HandOver(int slot, const char*& begin, const char*& end)
{
    ReadCommand& command = m_Commands[slot];
    if (command.status.load(std::memory_order_acquire) == kCommandFailed && !command.reported)
    {
        command.reported = true;
        ReportIncomplete(command.bytesRead, command.size, command.offset);
    }
    m_Slots[slot].locked = 1;
    begin = m_Slots[slot].data;
    // Only the bytes the file delivered: a short read ends the block early instead of exposing old bytes.
    end = begin + command.bytesRead;
}

void FileCacheReader::ReadAhead(int slot, uint32_t block)
{
    if (!m_ReadAhead)
        return;
    BackgroundJobQueue* queue = GetBackgroundJobQueuePtr();
    const uint64_t next = static_cast<uint64_t>(block) + 1;
    if (queue == nullptr || IsInFlight(m_Commands[slot]) || m_Slots[slot].block == static_cast<int64_t>(next))
        return;
    if (next * m_BlockSize >= m_FileSize)
        return;
    Fill(slot, static_cast<uint32_t>(next));
    {
        Mutex::AutoLock lock(m_CommandMutex);
        m_Commands[slot].waiting = false;
        m_Commands[slot].status.store(kCommandInFlight, std::memory_order_release);
    }
    queue->ScheduleJob(&ReadAheadJob, &m_Commands[slot]);
}

void FileCacheReader::LockBlock(uint32_t block, const char*& begin, const char*& end)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        if (m_Slots[slot].block == static_cast<int64_t>(block))
        {
            WaitForCompletion(m_Commands[slot]);
            HandOver(slot, begin, end);
            ReadAhead(1 - slot, block);
            return;
        }
    }
    int slot = 1;
    if (IsInFlight(m_Commands[1]))
    {
        slot = 0;
        WaitForCompletion(m_Commands[0]);
    }
    if (static_cast<uint64_t>(block) * m_BlockSize >= m_FileSize)
    {
        // Nothing of the file lies there: an empty block, and no read.
        begin = end = m_Slots[slot].data;
        return;
    }
    Fill(slot, block);
    ExecuteSynchronously(m_Commands[slot]);
    HandOver(slot, begin, end);
    ReadAhead(1 - slot, block);
}

void FileCacheReader::UnlockBlock(uint32_t block)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        if (m_Slots[slot].block == static_cast<int64_t>(block) && m_Slots[slot].locked != 0)
        {
            m_Slots[slot].locked = 0;
            return;
        }
    }
}

void FileCacheReader::ReadUncached(void* destination, uint32_t position, uint32_t size)
{
    if (size == 0)
        return;
    uint32_t available = size;
    if (position > m_FileSize || size > m_FileSize - position)
    {
        ReportLogMessage(kFileSizeMismatchMessage, kCorruptedFileLogMode);
        available = position < m_FileSize ? m_FileSize - position : 0;
    }
    char* out = static_cast<char*>(destination);
    const uint32_t read = available != 0 ? ReadFile(m_SyncAccessor, out, position, available) : 0;
    if (read < available)
        ReportIncomplete(read, available, position);
    // What the file did not deliver reads as zeros, never as whatever the destination held.
    if (read < size)
        std::memset(out + read, 0, size - read);
}

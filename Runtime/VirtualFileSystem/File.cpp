#include "Runtime/VirtualFileSystem/File.h"

#include <atomic>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

const char* const kClosingFileFailedMessage = "Closing file ";

namespace
{
void SleepBetweenAttempts(double seconds, void*)
{
    Thread::Sleep(seconds);
}

std::atomic<File::OpenRetryWait> s_OpenRetryWait{&SleepBetweenAttempts};
std::atomic<void*> s_OpenRetryWaitData{nullptr};
} // namespace

void File::SetOpenRetryWait(OpenRetryWait wait, void* userData)
{
    s_OpenRetryWaitData.store(userData);
    s_OpenRetryWait.store(wait != nullptr ? wait : &SleepBetweenAttempts);
}

File::~File() { Close(); }

void File::Release()
{
    if (m_Accessor != nullptr)
    {
        TOLVO_DELETE(m_Accessor, kMemResource);
        m_Accessor = nullptr;
    }
    if (m_Entry != nullptr)
    {
        // A lock taken through the entry keeps a handle of its own; closing it releases the lock.
        if (m_Entry->GetHandle() != nullptr && m_Entry->GetFileHandler() != nullptr)
            m_Entry->GetFileHandler()->Close(*m_Entry);
        TOLVO_DELETE(m_Entry, kMemResource);
        m_Entry = nullptr;
    }
}

bool File::Open(const CoreString& path, int permission, uint32_t behaviour)
{
    FileEntry entry(GetFileSystem().ToAbsolutePath(path.c_str()).c_str());
    return OpenEntry(entry, permission, behaviour);
}

bool File::OpenEntry(const FileEntry& entry, int permission, uint32_t behaviour)
{
    // Re-opening closes the previous file first, without a report.
    if (m_Accessor != nullptr)
        m_Accessor->Close();
    Release();
    m_Position = 0;

    m_Entry = TOLVO_NEW(FileEntry, kMemResource)(entry);
    m_Accessor = TOLVO_NEW(FileAccessor, kMemResource)();
    const int attempts = (behaviour & kFileOpenRetry) != 0 ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt != 0)
            s_OpenRetryWait.load()(kOpenRetryDelaySeconds, s_OpenRetryWaitData.load());
        if (m_Accessor->Open(*m_Entry, static_cast<FileOpenMode>(permission), 0))
            return true;
    }
    Close();
    return false;
}

bool File::Close()
{
    bool result = true;
    if (m_Accessor != nullptr)
    {
        result = m_Accessor->Close();
        if (!result)
        {
            CoreString message(kClosingFileFailedMessage, kMemString);
            message.append(m_Entry != nullptr ? m_Entry->GetPath() : "");
            ErrorString(message.c_str());
        }
    }
    Release();
    return result;
}

uint64_t File::Read(uint64_t position, void* buffer, uint32_t size)
{
    uint64_t count = 0;
    if (m_Accessor == nullptr || !m_Accessor->ReadAt(position, size, buffer, &count))
        count = 0;
    m_Position = position + count;
    return count;
}

uint64_t File::Read(void* buffer, uint32_t size)
{
    uint64_t count = 0;
    if (m_Accessor == nullptr || !m_Accessor->Read(size, buffer, &count))
        count = 0;
    m_Position += count;
    return count;
}

bool File::Write(const void* data, uint32_t size)
{
    uint64_t written = 0;
    const bool result = m_Accessor != nullptr && m_Accessor->Write(size, data, &written);
    m_Position += written;
    return result && written == size;
}

bool File::Write(uint64_t position, const void* data, uint32_t size)
{
    uint64_t written = 0;
    const bool result = m_Accessor != nullptr && m_Accessor->WriteAt(position, size, data, &written);
    m_Position = position + written;
    return result && written == size;
}

uint64_t File::GetFileLength() const { return m_Entry != nullptr ? m_Entry->Size() : 0; }

bool File::SetFileLength(uint64_t size) { return m_Accessor != nullptr && m_Accessor->SetLength(size); }

bool File::Lock(int mode) { return m_Entry != nullptr && m_Entry->Lock(static_cast<FileLockMode>(mode), nullptr); }

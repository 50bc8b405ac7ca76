// File: one open file read or written in several steps. Opening can retry while another process briefly
// holds the file; a failed close is reported in the log.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

class FileEntry;
class FileAccessor;

extern const char* const kClosingFileFailedMessage; // "Closing file " followed by the path

enum : uint32_t
{
    // Open behaviour flag: retry a failed open (5 attempts in all, 0.2 seconds apart).
    kFileOpenRetry = 2
};

class File
{
public:
    static const int kOpenAttempts = 5;
    static constexpr double kOpenRetryDelaySeconds = 0.2;

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // permission: 0 read, 1 write (create, truncate), 2 read and write (create when missing), 3 append.
    bool Open(const CoreString& path, int permission, uint32_t behaviour = 0);
    bool OpenEntry(const FileEntry& entry, int permission, uint32_t behaviour = 0);
    // False when the file system reported a failed close (also reported in the log).
    bool Close();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }

    // Reads at position; the stored position becomes position + bytes read. Returns the bytes read.
    uint64_t Read(uint64_t position, void* buffer, uint32_t size);
    // Reads at the file's own offset; the stored position advances by the bytes read.
    uint64_t Read(void* buffer, uint32_t size);
    // True when all size bytes were written.
    bool Write(const void* data, uint32_t size);
    bool Write(uint64_t position, const void* data, uint32_t size);
    uint64_t GetFileLength() const;
    bool SetFileLength(uint64_t size);
    // 1 shared, 2 exclusive, 8 release; never blocks.
    bool Lock(int mode);

    // Where the bookkeeping position stands.
    uint64_t GetPosition() const { return m_Position; }

    // What runs between two open attempts (Thread::Sleep for the delay unless replaced). Tests install their
    // own to see the retries and change the disk between them without real time passing; null restores the
    // sleep.
    typedef void (*OpenRetryWait)(double seconds, void* userData);
    static void SetOpenRetryWait(OpenRetryWait wait, void* userData = nullptr);

private:
    void Release();

    FileEntry* m_Entry = nullptr;
    FileAccessor* m_Accessor = nullptr;
    uint64_t m_Position = 0;
};

// ArchiveConverter: rewrites an archive that arrives as a byte stream (a download) into a file while the
// bytes arrive: copied unchanged when its blocks already have the wanted compression, else decoded and
// written anew through ArchiveCreator. Consumed input is released at once; the work runs inside each Feed or
// on a worker thread of its own.
#pragma once

#include <cstdint>

#include "Runtime/Serialize/Archive/ArchiveCreator.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"

extern const char* const kArchiveConverterOpenMessage;  // "Unable to open archive file for writing: '%s'"
extern const char* const kArchiveConverterCloseMessage; // "Failed to close archive file after conversion"

class ArchiveConverter;

class ArchiveConverterListener
{
public:
    virtual ~ArchiveConverterListener() = default;
    // Right after the header and directory were read; expected to call BeginOutput. False fails the step.
    virtual bool OnHeaderRead(ArchiveConverter& converter, ArchiveReader& reader) = 0;
    // Once the reader's node table is available. False fails the step.
    virtual bool OnNodesRead(ArchiveConverter& converter, ArchiveReader& reader) = 0;
};

class ArchiveConverter
{
public:
    static constexpr uint32_t kCopyBufferSize = 65536;

    ArchiveConverter(ArchiveConverterListener* listener, bool threaded);
    ~ArchiveConverter();
    ArchiveConverter(const ArchiveConverter&) = delete;
    ArchiveConverter& operator=(const ArchiveConverter&) = delete;

    // Synchronous: the step's result (0 all input so far consumed, 1 more input needed, -1 failure).
    // Threaded: 0, or -1 once a step failed or when the bytes were not all taken.
    int Feed(const void* data, uint32_t size);
    bool BeginOutput(const CoreString& path, CompressionType type, uint32_t chunkSize);
    // No more input: completes the output. *crc (when given) becomes 0.
    bool Finish(uint32_t* crc);

    float GetProgress() const;
    const ArchiveNodeTable* GetNodes() const;
    uint64_t GetArchiveSize() const;
    uint64_t GetUncompressedArchiveSize() const;
    const ArchiveBlockTable* GetBlockTable() const { return m_Archive != nullptr ? &m_Archive->GetBlockTable() : nullptr; }
    bool IsHeaderRead() const { return m_HeaderRead; }
    uint64_t GetProcessedBytes() const { return __atomic_load_n(&m_Processed, __ATOMIC_RELAXED); }
    // Whether some block fails the copy test for type (so output of that type needs recompression).
    bool NeedsRecompression(CompressionType type) const;
    void SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }

private:
    static void* WorkerEntry(void* converter);
    void WorkerLoop();
    int Process();
    int ReadHeader();
    void StopWorker();

    ArchiveConverterListener* m_Listener;
    StreamingMemoryFileData* m_Stream;
    uint64_t m_InputPosition = 0;
    MemoryFile* m_InputFile;
    ArchiveReader* m_Archive = nullptr;
    uint64_t m_HeaderAndDirectorySize = 0;
    uint64_t m_Processed = 0;
    uint64_t m_Total = 0;
    bool m_HeaderRead = false;
    bool m_NodesNotified = false;
    FileAccessor* m_CopyOutput = nullptr;
    ArchiveCreator* m_Creator = nullptr;
    dynamic_array<uint8_t> m_Buffer{kMemFile};
    uint32_t m_ChunkSize = 0;
    Thread m_Thread;
    bool m_Threaded;
    bool m_ThreadStarted = false;
    bool m_Failed = false;
    bool m_Stopping = false;
};

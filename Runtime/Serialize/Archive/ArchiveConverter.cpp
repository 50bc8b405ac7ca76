#include "Runtime/Serialize/Archive/ArchiveConverter.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Archive/ArchiveHeaderIO.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

const char* const kArchiveConverterOpenMessage = "Unable to open archive file for writing: '%s'";
const char* const kArchiveConverterCloseMessage = "Failed to close archive file after conversion";

namespace
{
// Whether blocks of the source can be copied unchanged for the wanted type.
bool BlocksMatch(const ArchiveBlockTable& table, CompressionType type)
{
    for (const ArchiveBlock& block : table.blocks)
    {
        const uint32_t code = GetBlockCompression(block);
        if (type == kCompressionLZ4)
        {
            if (IsBlockStreamed(block) || (code != kCompressionLZ4 && code != kCompressionLZ4HC))
                return false;
        }
        else if (code != uint32_t(type) || (IsBlockStreamed(block) && code != kCompressionNone))
        {
            return false;
        }
    }
    return true;
}
} // namespace

ArchiveConverter::ArchiveConverter(ArchiveConverterListener* listener, bool threaded)
    : m_Listener(listener), m_Threaded(threaded)
{
    m_Stream = TOLVO_NEW(StreamingMemoryFileData, kMemFile)(kMemFile);
    m_Stream->SetBlocking(threaded);
    m_InputFile = TOLVO_NEW(MemoryFile, kMemFile)(kMemFile, m_Stream, kFileOpenRead);
    // The input file holds the stream from here on.
    m_Stream->Release();
}

ArchiveConverter::~ArchiveConverter()
{
    StopWorker();
    if (m_CopyOutput != nullptr)
        TOLVO_DELETE(m_CopyOutput, kMemFile);
    if (m_Creator != nullptr)
        TOLVO_DELETE(m_Creator, kMemFile);
    if (m_Archive != nullptr)
        m_Archive->Release();
    TOLVO_DELETE(m_InputFile, kMemFile);
}

void ArchiveConverter::StopWorker()
{
    __atomic_store_n(&m_Stopping, true, __ATOMIC_SEQ_CST);
    m_Stream->SetBlocking(false);
    if (m_ThreadStarted)
        m_Thread.WaitForExit(true);
    m_ThreadStarted = false;
}

int ArchiveConverter::Feed(const void* data, uint32_t size)
{
    // After a failed step nothing consumes the input: a bounded stream would block the writer for good.
    if (__atomic_load_n(&m_Failed, __ATOMIC_SEQ_CST))
        return -1;
    if (m_Stream->Write(0, size, data) < size)
        return -1;
    if (!m_Threaded)
        return Process();
    if (__atomic_load_n(&m_Failed, __ATOMIC_SEQ_CST))
        return -1;
    if (!m_ThreadStarted)
        m_ThreadStarted = m_Thread.Run(&ArchiveConverter::WorkerEntry, this);
    return 0;
}

void* ArchiveConverter::WorkerEntry(void* converter)
{
    static_cast<ArchiveConverter*>(converter)->WorkerLoop();
    return nullptr;
}

// Waits on the stream between steps instead of spinning: a step that needs more input, or that consumed
// everything, sleeps until new bytes are committed, the input ends or the converter stops.
void ArchiveConverter::WorkerLoop()
{
    while (!m_Thread.IsQuitSignaled() && !__atomic_load_n(&m_Stopping, __ATOMIC_SEQ_CST))
    {
        const int result = Process();
        if (result == -1)
        {
            __atomic_store_n(&m_Failed, true, __ATOMIC_SEQ_CST);
            m_Stream->ReleaseBefore(m_Stream->GetSize());
            return;
        }
        if (m_Thread.IsQuitSignaled() || __atomic_load_n(&m_Stopping, __ATOMIC_SEQ_CST))
            return;
        m_Stream->WaitForData();
    }
}

int ArchiveConverter::ReadHeader()
{
    if (m_HeaderAndDirectorySize == 0 && m_Stream->GetSize() > 12)
    {
        m_InputFile->Seek(0, kFileOriginBegin);
        FileAccessor file;
        if (!file.Open(MakeFileObjectEntry(kMemTempAlloc, m_InputFile, false), kFileOpenRead, 0))
            return -1;
        ArchiveHeader header;
        if (ReadArchiveSignature(file, header) != 0)
            return -1;
        ArchiveBlockTable blocks;
        const int result = IsWebOrRaw(header) ? ReadWebOrRawHeader(file, header, blocks) : ReadArchiveHeader(file, header);
        if (result != 0)
            return result;
        m_HeaderAndDirectorySize = StreamStartOffset(header);
        // A TolvoFS directory must have arrived whole before the archive can be opened.
        if (header.signature.compare(kArchiveSignatureFS) == 0)
        {
            const uint64_t directoryOffset = DirectoryOffset(header);
            if (directoryOffset == kArchiveInvalidOffset)
                return -1;
            m_HeaderAndDirectorySize = directoryOffset + header.compressedDirectorySize;
        }
        if (m_HeaderAndDirectorySize == 0)
            m_HeaderAndDirectorySize = 1;
    }
    if (m_HeaderAndDirectorySize == 0 || m_Stream->GetSize() < m_HeaderAndDirectorySize)
        return 1;

    m_InputFile->Seek(0, kFileOriginBegin);
    ArchiveReader* reader = TOLVO_NEW(ArchiveReader, kMemFile)(kMemFile);
    const int result = reader->OpenFromEntry(MakeFileObjectEntry(kMemFile, m_InputFile, false), 0, false);
    if (result != 0)
    {
        reader->Release();
        return result;
    }
    m_Archive = reader;
    m_InputPosition = m_InputFile->Position();
    __atomic_store_n(&m_Processed, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&m_Total, m_Archive->GetDataStreamSize(), __ATOMIC_RELAXED);
    __atomic_store_n(&m_HeaderRead, true, __ATOMIC_RELEASE);
    return 0;
}

int ArchiveConverter::Process()
{
    if (!m_HeaderRead)
    {
        const int result = ReadHeader();
        if (result != 0)
            return result;
        if (m_Listener != nullptr && !m_Listener->OnHeaderRead(*this, *m_Archive))
            return -1;
    }
    if (!m_NodesNotified && m_Archive->IsDirectoryRead())
    {
        m_NodesNotified = true;
        if (m_Listener != nullptr && !m_Listener->OnNodesRead(*this, *m_Archive))
            return -1;
    }
    if (m_CopyOutput != nullptr)
    {
        m_Buffer.resize_uninitialized(kCopyBufferSize);
        while (m_Processed < m_Total)
        {
            const uint64_t n = std::min<uint64_t>(kCopyBufferSize, m_Total - m_Processed);
            uint64_t got = 0;
            if (!m_InputFile->ReadAt(m_Processed, n, m_Buffer.data(), &got))
                return -1;
            if (got == 0)
                return 1;
            uint64_t written = 0;
            if (!m_CopyOutput->Write(got, m_Buffer.data(), &written) || written != got)
                return -1;
            __atomic_store_n(&m_Processed, m_Processed + got, __ATOMIC_RELAXED);
            m_InputPosition = m_Processed;
            m_Stream->ReleaseBefore(m_InputPosition);
        }
        return 0;
    }
    if (m_Creator != nullptr)
    {
        m_Buffer.resize_uninitialized(m_ChunkSize);
        while (m_Processed < m_Total)
        {
            const uint64_t n = std::min<uint64_t>(m_ChunkSize, m_Total - m_Processed);
            uint64_t got = 0;
            if (!m_Archive->ReadAt(m_Processed, n, m_Buffer.data(), &got))
                return -1;
            if (got == 0)
                return 1;
            if (!m_Creator->AddData(m_Buffer.data(), static_cast<uint32_t>(got)))
                return -1;
            __atomic_store_n(&m_Processed, m_Processed + got, __ATOMIC_RELAXED);
            m_InputPosition = m_InputFile->Position();
            m_Stream->ReleaseBefore(m_InputPosition);
        }
        return 0;
    }
    return -1;
}

bool ArchiveConverter::NeedsRecompression(CompressionType type) const
{
    return m_Archive != nullptr && !BlocksMatch(m_Archive->GetBlockTable(), type);
}

bool ArchiveConverter::BeginOutput(const CoreString& path, CompressionType type, uint32_t chunkSize)
{
    if (m_CopyOutput != nullptr || m_Creator != nullptr || m_Archive == nullptr)
        return false;
    if (BlocksMatch(m_Archive->GetBlockTable(), type))
    {
        FileAccessor* output = TOLVO_NEW(FileAccessor, kMemFile)();
        FileEntry entry(path.c_str());
        if (!output->Open(entry, kFileOpenWrite, 0))
        {
            ErrorString(Format(kArchiveConverterOpenMessage, path.c_str()).c_str());
            TOLVO_DELETE(output, kMemFile);
            return false;
        }
        m_CopyOutput = output;
        __atomic_store_n(&m_Total, m_Archive->GetHeader().totalSize, __ATOMIC_RELAXED);
        if (m_Threaded)
        {
            // A copy is bounded too: a few blocks beyond the copy buffer are enough to keep both threads busy.
            m_Stream->SetUnlimited(false);
            m_Stream->SetMaxBlocks(int32_t(kCopyBufferSize * 2 / StreamingMemoryFileData::kDefaultBlockSize + 2));
        }
        return true;
    }
    m_ChunkSize = chunkSize;
    ArchiveCreator* creator = TOLVO_NEW(ArchiveCreator, kMemFile)();
    const bool begun = creator->Open(path, false) &&
                       (type != kCompressionNone ? creator->BeginChunkedBlock(type, 1, chunkSize)
                                                 : creator->BeginStreamedBlock(kCompressionNone, 1));
    if (!begun)
    {
        TOLVO_DELETE(creator, kMemFile);
        return false;
    }
    m_Creator = creator;
    if (m_Threaded)
    {
        // Bound the download held in memory: the feeding thread waits while the limit is reached.
        const uint64_t budget = std::max<uint64_t>(chunkSize, 3ull * m_Archive->GetDecodeBudget());
        const uint64_t blocks = budget * 2 / StreamingMemoryFileData::kDefaultBlockSize + 2;
        m_Stream->SetUnlimited(false);
        m_Stream->SetMaxBlocks(static_cast<int32_t>(std::min<uint64_t>(blocks, 0x7FFFFFFF)));
    }
    return true;
}

bool ArchiveConverter::Finish(uint32_t* crc)
{
    m_Stream->FinishWriting();
    StopWorker();
    if (__atomic_load_n(&m_Failed, __ATOMIC_SEQ_CST))
        return false;
    if (Process() != 0)
        return false;
    if (m_CopyOutput != nullptr)
    {
        const bool closed = m_CopyOutput->Close();
        TOLVO_DELETE(m_CopyOutput, kMemFile);
        m_CopyOutput = nullptr;
        if (!closed)
        {
            ErrorString(kArchiveConverterCloseMessage);
            return false;
        }
        if (crc != nullptr)
            *crc = 0;
        return true;
    }
    if (m_Creator != nullptr)
    {
        if (!m_Archive->IsDirectoryRead())
            return false;
        for (const ArchiveNode& node : m_Archive->GetNodes())
            m_Creator->AddNode(node.path, node.flags, node.offset, node.size);
        return m_Creator->Finalize(crc);
    }
    return true;
}

float ArchiveConverter::GetProgress() const
{
    const uint64_t total = __atomic_load_n(&m_Total, __ATOMIC_RELAXED);
    if (!__atomic_load_n(&m_HeaderRead, __ATOMIC_ACQUIRE) || total == 0)
        return 0.0f;
    return static_cast<float>(__atomic_load_n(&m_Processed, __ATOMIC_RELAXED)) / static_cast<float>(total);
}

const ArchiveNodeTable* ArchiveConverter::GetNodes() const
{
    return m_Archive != nullptr && m_Archive->IsDirectoryRead() ? &m_Archive->GetNodes() : nullptr;
}

uint64_t ArchiveConverter::GetArchiveSize() const
{
    return __atomic_load_n(&m_HeaderRead, __ATOMIC_ACQUIRE) ? m_Archive->GetHeader().totalSize : 0;
}

uint64_t ArchiveConverter::GetUncompressedArchiveSize() const
{
    if (!m_HeaderRead)
        return 0;
    return ArchiveHeaderSize(m_Archive->GetHeader()) + BlockTableSize(m_Archive->GetBlockTable()) +
           NodeTableSize(m_Archive->GetNodes()) + __atomic_load_n(&m_Total, __ATOMIC_RELAXED);
}

// Opening an archive, its header and directory, the node queries, and the file acquisition that readers
// bracket their reads with. Block decoding and the block cache are in ArchiveBlockCache.cpp.
#include "Runtime/Serialize/Archive/ArchiveReader.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Archive/ArchiveHeaderIO.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

const char* const kArchiveOpenFileMessage = "Unable to open archive file: %s";
const char* const kArchiveReadHeaderMessage = "Unable to read header from archive file: %s";
const char* const kArchiveBlockCorruptedMessage =
    "The file '%s' is corrupted! Remove it and launch tolvo again!\n[Archive block %d ends before its bytes]";

namespace
{
// Directory blobs below this many bytes are decoded on the stack.
constexpr uint64_t kStackDirectoryLimit = 2000;
// A compressed directory may decode to at most this many times its stored size (plus a little): a bound that
// stops a header from asking for gigabytes, far above what real directories (mostly paths) reach.
constexpr uint64_t kMaxDirectoryExpansion = 1024;

// A buffer on the stack when small, else under TempAlloc; freed on every path.
class TempBuffer
{
public:
    explicit TempBuffer(uint64_t size)
    {
        if (size + 3 < kStackDirectoryLimit)
            m_Data = m_Stack;
        else
            m_Data = static_cast<uint8_t*>(
                MallocWithLabel(size, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory));
    }
    ~TempBuffer()
    {
        if (m_Data != m_Stack && m_Data != nullptr)
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;
    uint8_t* data() { return m_Data; }

private:
    uint8_t m_Stack[kStackDirectoryLimit];
    uint8_t* m_Data;
};

bool NameIsFiltered(const char* name, uint32_t options)
{
    const size_t length = std::strlen(name);
    if ((options & kEnumerateSkipVersionControl) != 0)
    {
        if (name[0] == '.' || StrICmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~'))
            return true;
    }
    if ((options & kEnumerateSkipTemporaryFiles) != 0)
    {
        if (length >= 4 && StrICmp(name + length - 4, ".tmp") == 0)
            return true;
    }
    return false;
}

void CopyListedPath(DirectoryEntryInfo* info, const char* path, size_t length)
{
    if (length > kFileEntryPathCapacity - 1)
        length = kFileEntryPathCapacity - 1;
    std::memcpy(info->path, path, length);
    info->path[length] = '\0';
}
} // namespace

ArchiveReader::ArchiveReader(MemoryLabel label) : m_Label(label)
{
}

ArchiveReader::~ArchiveReader()
{
    if (m_DirectoryStream != nullptr)
        TOLVO_DELETE(m_DirectoryStream, kMemFile);
    DestroyCache();
    // No read runs any more: every accessor is idle or empty.
    for (ReadAccessorSlot& slot : m_ReadAccessors)
    {
        if (slot.file != nullptr)
            TOLVO_DELETE(slot.file, kMemFile);
        slot.file = nullptr;
        slot.state = 0;
    }
    for (Decompressor*& decompressor : m_Decompressors)
    {
        if (decompressor != nullptr)
            TOLVO_DELETE(decompressor, kMemFile);
        decompressor = nullptr;
    }
    m_File.Close();
}

void ArchiveReader::Release()
{
    if (__atomic_sub_fetch(&m_ReferenceCount, 1, __ATOMIC_SEQ_CST) == 0)
        TOLVO_DELETE(this, m_Label);
}

int ArchiveReader::OpenFromPath(const CoreString& path, uint64_t startOffset)
{
    FileEntry entry(path.c_str());
    return OpenFromEntry(entry, startOffset, true);
}

int ArchiveReader::OpenFromEntry(const FileEntry& entry, uint64_t startOffset, bool autoClose)
{
    m_FileEntry = entry;
    // A one-shot entry (no path handler) cannot be opened again once closed: keep it open.
    m_AutoClose = autoClose && entry.GetHandler() != nullptr;
    if (!AcquireFile())
        return -1;

    const int result = ReadHeader(startOffset);
    if (result != 0)
    {
        if (result == -1)
            ErrorString(Format(kArchiveReadHeaderMessage, m_FileEntry.GetPath()).c_str());
        ReleaseFile();
        return result;
    }

    const uint32_t count = m_Blocks.blocks.size();
    m_BlockStarts.resize_uninitialized(count + 1);
    m_StoredStarts.resize_uninitialized(count + 1);
    m_BlockStarts[0] = 0;
    m_StoredStarts[0] = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        m_BlockStarts[i + 1] = m_BlockStarts[i] + m_Blocks.blocks[i].uncompressedSize;
        m_StoredStarts[i + 1] = m_StoredStarts[i] + m_Blocks.blocks[i].compressedSize;
    }

    // Decode budget: the largest whole block's stored size, scaled by the best compression ratio.
    uint64_t budget = 65536;
    float ratio = FLT_MAX;
    for (const ArchiveBlock& block : m_Blocks.blocks)
    {
        if (!IsBlockStreamed(block) && block.compressedSize > budget)
            budget = block.compressedSize;
        if (block.uncompressedSize != 0)
        {
            const float r = static_cast<float>(block.compressedSize) / static_cast<float>(block.uncompressedSize);
            if (r < ratio)
                ratio = r;
        }
    }
    if (count == 0 || ratio == 0.0f || ratio == FLT_MAX)
    {
        m_DecodeBudget = 0;
    }
    else
    {
        const float scaled = static_cast<float>(budget) / ratio;
        m_DecodeBudget = scaled >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(scaled);
    }
    return 0;
}

int ArchiveReader::ReadHeader(uint64_t startOffset)
{
    m_File.Seek(static_cast<int64_t>(startOffset), kFileOriginBegin);
    if (ReadArchiveSignature(m_File, m_Header) != 0)
        return -1;

    if (IsArchiveOrRaw(m_Header))
    {
        const int result = ReadArchiveOrRawHeader(m_File, m_Header, m_Blocks, m_Nodes);
        m_DirectoryRead = result == 0;
        if (result != 0)
            return result;
    }
    else if (IsWebOrRaw(m_Header))
    {
        m_DirectoryRead = false;
        const int result = ReadWebOrRawHeader(m_File, m_Header, m_Blocks);
        if (result != 0)
            return result;
    }
    else
    {
        int result = ReadArchiveHeader(m_File, m_Header);
        if (result != 0)
            return result;
        result = ReadCompressedDirectory(startOffset);
        if (result != 0)
            return result;
    }

    const uint64_t dataOffset = DataOffset(m_Header);
    if (startOffset + dataOffset < startOffset)
        return -1;
    m_DataStart = startOffset + dataOffset;
    if (m_DataStart > static_cast<uint64_t>(INT64_MAX) || !m_File.Seek(static_cast<int64_t>(m_DataStart), kFileOriginBegin))
        return 1;
    m_SequentialPosition = m_File.Position();

    if (m_Header.signature.compare(kArchiveSignatureWeb) == 0 && !m_Blocks.blocks.empty() &&
        m_Blocks.blocks[0].compressedSize > 8)
    {
        m_LegacySkip = true;
        m_Blocks.blocks[0].compressedSize -= 8;
    }
    // A stored block holds exactly its bytes: with two different sizes every later node would read bytes
    // from the wrong place.
    for (const ArchiveBlock& block : m_Blocks.blocks)
    {
        if (GetBlockCompression(block) == kCompressionNone && block.compressedSize != block.uncompressedSize)
            return -1;
    }
    return 0;
}

// The TolvoFS directory blob, read whole into memory (from the file, decoded when compressed) and parsed
// from there, so every count and string is bounded by the blob.
int ArchiveReader::ReadCompressedDirectory(uint64_t startOffset)
{
    const uint64_t directoryOffset = DirectoryOffset(m_Header);
    // The directory-at-end position of a header whose total size cannot hold its directory is invalid, and
    // so is a position that wraps around past the start offset.
    if (directoryOffset == kArchiveInvalidOffset || startOffset + directoryOffset < startOffset)
        return -1;
    const uint64_t position = startOffset + directoryOffset;
    const uint64_t compressedSize = m_Header.compressedDirectorySize;
    const uint64_t fileSize = m_File.Size();
    if (position > fileSize || compressedSize > fileSize - position)
        return 1;
    if (position > static_cast<uint64_t>(INT64_MAX) || !m_File.Seek(static_cast<int64_t>(position), kFileOriginBegin))
        return 1;

    const uint32_t code = m_Header.flags & kDirectoryCompressionMask;
    Decompressor* decompressor = nullptr;
    uint64_t decodedSize = compressedSize;
    if (code != kCompressionNone)
    {
        decompressor = CreateDecompressor(static_cast<CompressionType>(code), kMemTempAlloc);
        if (decompressor == nullptr)
            return -1;
        decodedSize = m_Header.uncompressedDirectorySize;
        if (decodedSize > compressedSize * kMaxDirectoryExpansion + 65536)
        {
            TOLVO_DELETE(decompressor, kMemTempAlloc);
            return -1;
        }
    }

    int result = 0;
    {
        TempBuffer stored(compressedSize);
        TempBuffer decoded(code != kCompressionNone ? decodedSize : 0);
        uint8_t* blob = stored.data();
        uint64_t got = 0;
        if (blob == nullptr || (code != kCompressionNone && decoded.data() == nullptr))
            result = 1;
        else if (compressedSize != 0 && (!m_File.Read(compressedSize, blob, &got) || got != compressedSize))
            result = 1;
        if (result == 0 && code != kCompressionNone)
        {
            uint32_t sourceSize = static_cast<uint32_t>(compressedSize);
            uint32_t destinationSize = static_cast<uint32_t>(decodedSize);
            if (!decompressor->Decompress(blob, &sourceSize, decoded.data(), &destinationSize) ||
                destinationSize != decodedSize)
                result = 1;
            blob = decoded.data();
        }
        if (result == 0)
        {
            FileAccessor directory;
            if (!directory.Open(MakeMemoryFileEntry(kMemTempAlloc, kFileOpenRead, blob, decodedSize, false),
                                kFileOpenRead, 0))
                result = 1;
            else
                result = ReadDirectory(directory, decodedSize);
        }
    }
    if (decompressor != nullptr)
        TOLVO_DELETE(decompressor, kMemTempAlloc);
    return result;
}

int ArchiveReader::ReadDirectory(FileAccessor& file, uint64_t limit)
{
    int result = ReadBlockTable(file, m_Blocks, limit);
    if (result == 0 && (m_Header.flags & kDirectoryHasNodes) != 0)
        result = ReadNodeTable(file, m_Header, m_Nodes, limit - BlockTableSize(m_Blocks));
    __atomic_store_n(&m_DirectoryRead, result == 0, __ATOMIC_RELEASE);
    return result;
}

bool ArchiveReader::ParseDirectoryFromStream(FileObject* file)
{
    FileAccessor accessor;
    if (!accessor.Open(MakeFileObjectEntry(kMemTempAlloc, file, false), kFileOpenRead, 0))
        return false;
    if (!accessor.Seek(0, kFileOriginBegin))
        return false;
    // The legacy directory lies in the decoded stream: bound it by the bytes collected so far, never by the
    // length the header declares (a count checked against that could ask for gigabytes of nodes).
    return ReadNodeTable(accessor, m_Header, m_Nodes, std::min(GetDataStreamSize(), accessor.Size())) == 0;
}

bool ArchiveReader::AcquireFile()
{
    Mutex::AutoLock lock(m_FileMutex);
    if (m_OpenCount == 0)
    {
        // Positioned reads need a regular file: a pipe or device path is refused at once, never waited on.
        if (!m_File.Open(m_FileEntry, kFileOpenRead, kFileOpenSeekable))
        {
            ErrorString(Format(kArchiveOpenFileMessage, m_FileEntry.GetPath()).c_str());
            return false;
        }
        __atomic_store_n(&m_FileSizeAtOpen, m_File.Size(), __ATOMIC_RELAXED);
    }
    __atomic_store_n(&m_OpenCount, m_OpenCount + 1, __ATOMIC_RELEASE);
    return true;
}

void ArchiveReader::ReleaseFile()
{
    if (!m_AutoClose)
        return;
    Mutex::AutoLock lock(m_FileMutex);
    if (m_OpenCount == 0)
        return;
    __atomic_store_n(&m_OpenCount, m_OpenCount - 1, __ATOMIC_RELEASE);
    if (m_OpenCount == 0)
    {
        CloseReadAccessors();
        m_File.Close();
        DestroyCache();
    }
}

const ArchiveNode* ArchiveReader::FindNode(const char* path) const
{
    for (const ArchiveNode& node : m_Nodes)
    {
        if (node.path.compare(path) == 0)
            return &node;
    }
    return nullptr;
}

bool ArchiveReader::Enumerate(const CoreString& prefix, DirectoryListing* list, uint32_t options) const
{
    if (list == nullptr)
        return false;
    bool matched = false;
    for (const ArchiveNode& node : m_Nodes)
    {
        if (!prefix.empty())
        {
            const bool matches =
                node.path.size() >= prefix.size() && std::memcmp(node.path.c_str(), prefix.c_str(), prefix.size()) == 0;
            if (!matches)
            {
                // Nodes that share a prefix stand together: the first miss after a match ends the walk.
                if (matched)
                    break;
                continue;
            }
            matched = true;
        }
        const char* slash = std::strrchr(node.path.c_str(), '/');
        const char* name = slash != nullptr ? slash + 1 : node.path.c_str();
        if (options != 0 && ((options & kEnumerateSkipFiles) != 0 || NameIsFiltered(name, options)))
            continue;
        DirectoryEntryInfo* info = list->Append();
        if (info == nullptr)
            return false;
        CopyListedPath(info, node.path.c_str(), node.path.size());
    }
    return true;
}

bool ArchiveReader::FindBlockForOffset(uint64_t position, uint32_t* blockIndex) const
{
    const uint32_t count = m_Blocks.blocks.size();
    if (count == 0 || m_BlockStarts.size() != count + 1)
        return false;
    // The first start greater than position.
    uint32_t low = 0, high = count + 1;
    while (low < high)
    {
        const uint32_t middle = low + (high - low) / 2;
        if (m_BlockStarts[middle] <= position)
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= 1 && low <= count - 1)
    {
        *blockIndex = low - 1;
        return true;
    }
    if (m_BlockStarts[count - 1] <= position && position < m_BlockStarts[count])
    {
        *blockIndex = count - 1;
        return true;
    }
    return false;
}

bool ArchiveReader::FindCompressedStreamedBlock(uint32_t* index) const
{
    const uint32_t count = m_Blocks.blocks.size();
    for (uint32_t i = 0; i < count; ++i)
    {
        const ArchiveBlock& block = m_Blocks.blocks[i];
        if (GetBlockCompression(block) != kCompressionNone && IsBlockStreamed(block))
        {
            *index = i;
            return true;
        }
    }
    *index = count;
    return false;
}

bool ArchiveReader::MapRangeToFile(uint64_t offset, uint64_t size, CoreString& path, uint64_t& fileOffset,
                                   uint64_t& fileSize) const
{
    // Where the archive file itself lies (a plain file, or a range of one).
    FileSystemHandler* handler = m_FileEntry.GetHandler();
    if (handler == nullptr)
        return false;
    FileEntry archiveEntry(m_FileEntry);
    CoreString physicalPath;
    uint64_t base = 0, archiveSize = 0;
    if (!handler->GetPhysicalLocation(archiveEntry, physicalPath, base, archiveSize))
        return false;
    uint32_t first = 0, last = 0;
    // An empty range lies in the block of its start.
    const uint64_t end = size == 0 ? offset : offset + size - 1;
    if (end < offset || !FindBlockForOffset(offset, &first) || !FindBlockForOffset(end, &last))
        return false;
    for (uint32_t i = first; i <= last; ++i)
    {
        if (GetBlockCompression(m_Blocks.blocks[i]) != kCompressionNone)
            return false;
        // The file holds only a block's stored bytes: a range past them (a stored size below the declared
        // one) would map onto the next block's bytes or beyond the archive.
        const uint64_t storedSize = m_Blocks.blocks[i].compressedSize;
        if (i < last ? storedSize != m_Blocks.blocks[i].uncompressedSize
                     : (size != 0 && end - m_BlockStarts[i] >= storedSize))
            return false;
    }
    path = physicalPath;
    fileOffset = base + m_DataStart + offset + m_StoredStarts[first] - m_BlockStarts[first];
    fileSize = size;
    return true;
}

uint32_t ArchiveReader::GetCacheEntryCount()
{
    Mutex::AutoLock lock(m_CacheMutex);
    return m_Cache.size();
}

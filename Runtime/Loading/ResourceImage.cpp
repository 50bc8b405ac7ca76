// Loading and lookup of resource images.
#include "Runtime/Loading/ResourceImage.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Loading/BlockReadCursor.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

const char* const kResourceImageIncompleteMessage = "Resource image couldn't be loaded completely";
const char* const kResourceImageMissingHead = "Resource image for '";
const char* const kResourceImageMissingTail = "' couldn't be loaded!";
const char* const kResourceImageOutOfBoundsFormat =
    "The file '%s' is corrupted! Resource image range at offset %u of %u bytes lies outside its %u bytes.";
const char* const kResourceGroupSuffixes[kResourceGroupCount] = {"resG", "res", "resS"};

namespace
{
// An address for lookups of zero bytes in an empty image (which has no allocation).
const char kEmptyImage[1] = {0};

// Reads up to size bytes from the start of the file; the number of bytes actually read.
uint64_t ReadWholeFile(const CoreString& path, void* destination, uint64_t size)
{
    FileEntry entry(path.c_str());
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileOpenRead, 0))
        return 0;
    uint64_t total = 0;
    while (total < size)
    {
        uint64_t count = 0;
        if (!accessor.ReadAt(total, size - total, static_cast<char*>(destination) + total, &count) || count == 0)
            break;
        total += count;
    }
    accessor.Close();
    return total;
}
}

ResourceImage::ResourceImage(const CoreString& path)
{
    const uint64_t length = GetFileLength(path);
    // Offsets into an image are 32-bit; a larger file cannot be addressed and is never cut to its low bits.
    if (length > UINT32_MAX)
    {
        m_Dropped = true;
        ReportLogMessage(kResourceImageIncompleteMessage, kLogModeError);
        return;
    }
    m_Size = static_cast<uint32_t>(length);
    if (m_Size == 0)
        return;
    m_Data = MallocWithLabel(m_Size, 16, kMemResource, kAllocateOptionNone, __FILE__, __LINE__);
    const uint64_t read = ReadWholeFile(path, m_Data, m_Size);
    if (read < m_Size)
    {
        // Never hand out what the allocation happened to hold.
        std::memset(static_cast<char*>(m_Data) + read, 0, m_Size - read);
        ReportLogMessage(kResourceImageIncompleteMessage, kLogModeError);
    }
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemResource);
}

void LoadResourceImages(const CoreString& serializedFilePath, ResourceImage* images[kResourceGroupCount])
{
    for (int group = 0; group < kResourceGroupCount; ++group)
    {
        images[group] = nullptr;
        if (group == kResourceGroupStreamed)
            continue;
        CoreString companion = serializedFilePath;
        companion += ".";
        companion += kResourceGroupSuffixes[group];
        if (IsFileCreated(companion))
            images[group] = TOLVO_NEW(ResourceImage, kMemFile)(companion);
    }
}

void DestroyResourceImages(ResourceImage* images[kResourceGroupCount])
{
    for (int group = 0; group < kResourceGroupCount; ++group)
    {
        if (images[group] != nullptr)
            TOLVO_DELETE(images[group], kMemFile);
        images[group] = nullptr;
    }
}

const void* BlockReadCursor::GetResourceImageData(int group, uint32_t offset, uint32_t size)
{
    const ResourceImage* image =
        group >= 0 && group < kResourceGroupCount ? m_ResourceImages[group] : nullptr;
    const CoreString source = m_Cache != nullptr ? m_Cache->GetSourceName() : CoreString();
    if (image == nullptr || image->IsDropped())
    {
        CoreString message(kResourceImageMissingHead);
        message += source;
        message += kResourceImageMissingTail;
        ReportLogMessage(message.c_str(), kLogModeError);
        return nullptr;
    }
    // 64-bit sum: a stored offset near 4 GiB cannot wrap back into the image.
    if (static_cast<uint64_t>(offset) + size > image->GetSize())
    {
        const CoreString message =
            Format(kResourceImageOutOfBoundsFormat, source.c_str(), offset, size, image->GetSize());
        ReportLogMessage(message.c_str(), kCorruptedFileLogMode);
        return nullptr;
    }
    if (image->GetData() == nullptr)
        return kEmptyImage;
    return static_cast<const char*>(image->GetData()) + offset;
}

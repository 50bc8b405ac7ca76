// The paged blob allocator.
#include "Runtime/Serialize/PagedBlobAllocator.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) & ~(alignment - 1);
}
} // namespace

PagedBlobAllocator::PagedBlobAllocator(MemoryLabel label, uint32_t pageSize)
    : m_Label(label), m_PageSize(pageSize), m_Pages(label)
{
    AddPage(pageSize, 0);
}

PagedBlobAllocator::~PagedBlobAllocator()
{
    for (const Page& page : m_Pages)
        FreeWithLabel(page.data, m_Label);
}

void PagedBlobAllocator::AddPage(uint32_t size, uint32_t logicalStart)
{
    uint8_t* data = static_cast<uint8_t*>(MallocWithLabel(size, 16, m_Label));
    if (data != nullptr && size != 0)
        std::memset(data, 0, size);
    m_Pages.push_back(Page{data, logicalStart, 0, size});
}

void* PagedBlobAllocator::Allocate(size_t size, size_t alignment)
{
    Page& last = m_Pages.back();
    const uint64_t logicalEnd = static_cast<uint64_t>(last.logicalStart) + last.used;
    const uint64_t pad = AlignUp(logicalEnd, alignment) - logicalEnd;
    if (static_cast<uint64_t>(last.used) + pad + size < last.capacity)
    {
        void* result = last.data + last.used + pad;
        last.used += static_cast<uint32_t>(pad + size);
        return result;
    }
    last.used += static_cast<uint32_t>(pad < last.capacity - last.used ? pad : last.capacity - last.used);
    const uint64_t wanted = size > m_PageSize ? size : m_PageSize;
    const uint64_t capacity = AlignUp(wanted, m_PageSize);
    const uint64_t start = AlignUp(static_cast<uint64_t>(last.logicalStart) + last.used, alignment);
    if (capacity > 0xFFFFFFFFu || start > 0xFFFFFFFFu)
        return nullptr;
    AddPage(static_cast<uint32_t>(capacity), static_cast<uint32_t>(start));
    Page& page = m_Pages.back();
    page.used = static_cast<uint32_t>(size);
    return page.data;
}

uint32_t PagedBlobAllocator::GetTotalSize() const
{
    const Page& last = m_Pages.back();
    return last.logicalStart + last.used;
}

uint32_t PagedBlobAllocator::GetSizeUpToPage(uint32_t page) const
{
    uint32_t total = 0;
    for (uint32_t i = 0; i <= page && i < m_Pages.size(); ++i)
        total += m_Pages[i].used;
    return total;
}

void PagedBlobAllocator::CopyTo(uint8_t* destination) const
{
    for (const Page& page : m_Pages)
    {
        if (page.used != 0)
            std::memcpy(destination, page.data, page.used);
        destination += page.used;
    }
}

void PagedBlobAllocator::CopyTo(dynamic_array<uint8_t>& destination) const
{
    destination.resize_uninitialized(GetSizeUpToPage(m_Pages.size() - 1));
    CopyTo(destination.data());
}

bool PagedBlobAllocator::TranslateAddress(const void* address, uint32_t& logicalOffset, uint32_t& page) const
{
    const uint8_t* a = static_cast<const uint8_t*>(address);
    for (uint32_t i = m_Pages.size(); i-- > 0;)
    {
        const Page& p = m_Pages[i];
        if (a >= p.data && a <= p.data + p.used)
        {
            logicalOffset = static_cast<uint32_t>(a - p.data) + p.logicalStart;
            page = i;
            return true;
        }
    }
    return false;
}

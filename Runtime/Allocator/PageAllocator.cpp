// PageAllocator and PagedLinearBuffer.
#include "Runtime/Allocator/PageAllocator.h"

#include <cstdio>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

const char* const PageAllocator::kOutOfPagesFormat = "%s Page Allocator out of memory. Maximum allowed memory: %s";

void PageAllocator::Initialize(const char* name, MemoryLabel label)
{
    m_PageCount.store(0, std::memory_order_relaxed);
    m_Name = name;
    m_Label = label;
}

void* PageAllocator::AllocatePage(size_t size)
{
    const int32_t slot = m_PageCount.fetch_add(1, std::memory_order_relaxed);
    if (slot >= 0 && slot < kMaxPages)
    {
        void* page = MallocWithLabel(size, kPageAlignment, m_Label);
        m_Pages[slot] = page;
        return page;
    }
    char message[256];
    std::snprintf(message, sizeof(message), kOutOfPagesFormat, m_Name, FormatBytes(kReportedMaximumBytes).c_str());
    ReportLogMessage(message, kLogModeError, __FILE__, __LINE__);
    return nullptr;
}

void PageAllocator::FreeAllPages()
{
    int32_t count = m_PageCount.load(std::memory_order_relaxed);
    if (count > kMaxPages)
        count = kMaxPages;
    for (int32_t i = 0; i < count; ++i)
        FreeWithLabel(m_Pages[i], m_Label);
    m_PageCount.store(0, std::memory_order_relaxed);
}

PagedLinearBuffer::PagedLinearBuffer(PageAllocator* pageAllocator) : allocator(pageAllocator)
{
    NewPage(kDefaultPageSize);
}

void PagedLinearBuffer::NewPage(uint32_t size)
{
    used = 0;
    page = static_cast<char*>(allocator->AllocatePage(size));
    // Without a page nothing fits: the next piece asks again.
    pageSize = page ? size : 0;
}

// PageAllocator: a fixed table of labelled pages owned by one subsystem object and released all at once, and
// PagedLinearBuffer, a bump buffer over its pages for per-frame data that is never freed piece by piece.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"

class PageAllocator
{
public:
    static constexpr int kMaxPages = 8192;
    static constexpr size_t kPageAlignment = 64;
    // The limit named in the exhaustion report: 8192 pages of 32 KB.
    static constexpr int64_t kReportedMaximumBytes = 268435456;
    static const char* const kOutOfPagesFormat; // "%s Page Allocator out of memory. Maximum allowed memory: %s"

    PageAllocator() = default;
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // Page count 0, name and label stored (the page table itself is not cleared).
    void Initialize(const char* name, MemoryLabel label);
    // A page of size bytes, 64-byte aligned, in the next slot; null (reported) once 8192 pages are out.
    // Any thread may call it.
    void* AllocatePage(size_t size);
    // Frees every page handed out, in slot order, and starts again at slot 0. No page may be in use.
    void FreeAllPages();

    int GetPageCount() const { return m_PageCount.load(std::memory_order_relaxed); }

private:
    MemoryLabel m_Label = kMemDefault;
    const char* m_Name = "";
    void* m_Pages[kMaxPages];
    // Slots handed out; keeps counting past the table when requests fail.
    std::atomic<int32_t> m_PageCount{0};
};

// A bump buffer over pages of a PageAllocator. Users append pieces inline with Allocate; there is no per-piece
// alignment (users append sizes that keep their own) and no per-piece free.
struct PagedLinearBuffer
{
    static constexpr uint32_t kDefaultPageSize = 32768;

    char* page = nullptr;
    uint32_t used = 0;
    uint32_t pageSize = 0;
    PageAllocator* allocator = nullptr;

    PagedLinearBuffer() = default;
    // Obtains a first page of 32768 bytes.
    explicit PagedLinearBuffer(PageAllocator* pageAllocator);

    void NewPage(uint32_t size);
    // Null when no page could be had.
    void* Allocate(uint32_t size)
    {
        // Compared on 64-bit values: used + size cannot wrap.
        if (uint64_t(pageSize) < uint64_t(used) + size)
            NewPage(size > kDefaultPageSize ? size : kDefaultPageSize);
        if (page == nullptr)
            return nullptr;
        void* result = page + used;
        used += size;
        return result;
    }
};

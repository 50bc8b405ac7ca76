// An `AnimationAllocator` that hands out memory from zero-filled pages while keeping a logical offset for each
// allocation, so that the pages can afterwards be concatenated into one blob.
#pragma once

#include <cstdint>

#include "Runtime/Animation/AnimationAllocator.h"
#include "Runtime/Containers/dynamic_array.h"

class PagedBlobAllocator : public AnimationAllocator
{
public:
    struct Page
    {
        uint8_t* data;
        uint32_t logicalStart;
        uint32_t used;
        uint32_t capacity;
    };

    // pageSize is a power of two.
    PagedBlobAllocator(MemoryLabel label, uint32_t pageSize);
    virtual ~PagedBlobAllocator();
    PagedBlobAllocator(const PagedBlobAllocator&) = delete;
    PagedBlobAllocator& operator=(const PagedBlobAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override { (void)pointer; }

    void AddPage(uint32_t size, uint32_t logicalStart);
    uint32_t GetTotalSize() const;
    uint32_t GetSizeUpToPage(uint32_t page) const;
    void CopyTo(uint8_t* destination) const;
    void CopyTo(dynamic_array<uint8_t>& destination) const;
    // The logical offset of an address handed out, and its page; false for an address of no page.
    bool TranslateAddress(const void* address, uint32_t& logicalOffset, uint32_t& page) const;
    const dynamic_array<Page>& GetPages() const { return m_Pages; }

private:
    MemoryLabel m_Label;
    uint32_t m_PageSize;
    dynamic_array<Page> m_Pages;
};

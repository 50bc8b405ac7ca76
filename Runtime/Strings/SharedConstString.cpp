// Reference counting of heap text behind SharedConstString; common strings are never counted or freed.
#include "Runtime/Strings/SharedConstString.h"

#include <atomic>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
struct HeapTextHeader
{
    std::atomic<int32_t> count;
    MemoryLabel label;
};
static_assert(sizeof(HeapTextHeader) == SharedConstString::kHeaderSize, "8-byte header before the characters");

HeapTextHeader* HeaderOf(const char* text)
{
    return reinterpret_cast<HeapTextHeader*>(const_cast<char*>(text) - SharedConstString::kHeaderSize);
}
} // namespace

void SharedConstString::AddReference(const char* text)
{
    if (text != nullptr && !IsCommonString(text))
        HeaderOf(text)->count.fetch_add(1, std::memory_order_relaxed);
}

void SharedConstString::Release(const char* text)
{
    if (text == nullptr || IsCommonString(text))
        return;
    HeapTextHeader* header = HeaderOf(text);
    if (header->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const MemoryLabel label = header->label;
        header->~HeapTextHeader();
        FreeWithLabel(header, label);
    }
}

void SharedConstString::AssignText(const char* text, MemoryLabel label)
{
    if (text == nullptr)
        text = "";
    const CommonStringPool* pool = CommonStringPool::Get();
    const char* value = pool != nullptr ? pool->Lookup(text) : (IsCommonString(text) ? text : nullptr);
    if (value == nullptr)
    {
        const size_t length = std::strlen(text);
        void* block = MallocWithLabel(length + kHeaderSize + 1, 16, label);
        if (block == nullptr)
            return; // reported by the memory manager; the handle keeps its text
        HeapTextHeader* header = new (block) HeapTextHeader{{1}, label};
        char* characters = reinterpret_cast<char*>(header) + kHeaderSize;
        if (length != 0)
            std::memcpy(characters, text, length);
        characters[length] = '\0';
        value = characters;
    }
    // Released after the copy, so a handle may be assigned from its own characters.
    Release(m_Text);
    m_Text = value;
}

void SharedConstString::Assign(const SharedConstString& other)
{
    const char* value = other.m_Text;
    AddReference(value);
    Release(m_Text);
    m_Text = value;
}

void SharedConstString::Clear()
{
    Release(m_Text);
    m_Text = kCommonStringBlock + kCommonStringEmptyOffset;
}

void SharedConstString::Reset()
{
    Release(m_Text);
    m_Text = nullptr;
}

int32_t SharedConstString::GetReferenceCount() const
{
    if (m_Text == nullptr || IsCommonString(m_Text))
        return 0;
    return HeaderOf(m_Text)->count.load(std::memory_order_relaxed);
}

// SharedConstString: a one-pointer handle to immutable text, either a common string of the block (shared at
// no cost) or reference-counted heap text.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Strings/CommonStringPool.h"

class SharedConstString
{
public:
    SharedConstString() = default;
    SharedConstString(const SharedConstString& other) { Assign(other); }
    SharedConstString& operator=(const SharedConstString& other)
    {
        Assign(other);
        return *this;
    }
    ~SharedConstString() { Reset(); }

    // The common copy of text when the pool has one, else new heap text under label (count 1). Needs the pool.
    void AssignText(const char* text, MemoryLabel label);
    void AssignText(const char* text) { AssignText(text, kMemString); }
    // Shares other's text (one reference more for heap text).
    void Assign(const SharedConstString& other);
    // Points at the block's empty string.
    void Clear();
    // Leaves the handle null.
    void Reset();

    const char* c_str() const { return m_Text; }
    bool IsNull() const { return m_Text == nullptr; }
    bool IsCommon() const { return IsCommonString(m_Text); }
    // Reference count of heap text; 0 for null and common strings.
    int32_t GetReferenceCount() const;

    // Heap text: {int32 count, MemoryLabel label} directly before the characters.
    static constexpr uint32_t kHeaderSize = 8;

private:
    static void AddReference(const char* text);
    static void Release(const char* text);

    const char* m_Text = nullptr;
};

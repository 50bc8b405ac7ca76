// A temporary array for one call: on the caller's stack while its byte size plus 3 stays below 2000, otherwise
// allocated under "TempAlloc" and freed when it goes out of scope.
#pragma once

#include <cstddef>

#include "Runtime/Allocator/MemoryManager.h"

template <class T>
class TransformTempArray
{
public:
    static constexpr size_t kStackBytes = 2000;

    explicit TransformTempArray(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        if (bytes + 3 < kStackBytes)
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
        {
            m_Data = static_cast<T*>(MallocWithLabel(bytes, alignof(T) < 16 ? 16 : alignof(T), kMemTempAlloc,
                                                     kAllocateOptionNone, __FILE__, __LINE__));
            m_Heap = true;
        }
    }
    ~TransformTempArray()
    {
        if (m_Heap)
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    TransformTempArray(const TransformTempArray&) = delete;
    TransformTempArray& operator=(const TransformTempArray&) = delete;

    T* data() { return m_Data; }
    T& operator[](size_t index) { return m_Data[index]; }
    bool IsOnHeap() const { return m_Heap; }

private:
    alignas(16) unsigned char m_Stack[kStackBytes];
    T* m_Data = nullptr;
    bool m_Heap = false;
};

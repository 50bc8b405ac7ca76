// dynamic_array: the engine's growable array. Its storage is labelled memory; it can also wrap storage it does
// not own (bit 31 of the capacity word), which it never reallocates or frees and leaves on its first growth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Allocator/MemoryManager.h"

// Elements are relocated by copying their bytes (reallocation or a block copy); element types must tolerate
// that, as CoreString does. Elements are constructed and destroyed in place where the type needs it.
template <class T>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef uint32_t size_type;

    static constexpr uint32_t kNotOwnedBit = 0x80000000u;
    static constexpr uint32_t kCapacityMask = 0x7FFFFFFFu;

    dynamic_array() : m_Data(nullptr), m_Label(kMemDynamicArray), m_Size(0), m_Capacity(0) {}
    explicit dynamic_array(MemoryLabel label) : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0) {}
    // Wraps outside storage holding size elements, all in use; the array never frees it.
    dynamic_array(T* outside, size_type size, MemoryLabel label = kMemDynamicArray)
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0)
    {
        assign_external(outside, size);
    }
    dynamic_array(const dynamic_array& other) : m_Data(nullptr), m_Label(other.m_Label), m_Size(0), m_Capacity(0)
    {
        assign(other.begin(), other.end());
    }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~dynamic_array() { FreeStorage(); }

    // Copies keep this array's label.
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            FreeStorage();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    // Destroys the elements and frees owned storage; the array is then empty with no storage.
    void FreeStorage()
    {
        DestroyRange(0, m_Size);
        if (m_Data != nullptr && owns_data())
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    // Drops owned storage and wraps outside storage of size elements.
    void assign_external(T* outside, size_type size)
    {
        FreeStorage();
        m_Data = outside;
        m_Size = size;
        m_Capacity = (size & kCapacityMask) | kNotOwnedBit;
    }

    template <class It>
    void assign(It first, It last)
    {
        clear();
        const size_t count = static_cast<size_t>(last - first);
        if (count > capacity())
            Reallocate(static_cast<size_type>(count));
        for (; first != last; ++first)
            new (m_Data + m_Size++) T(*first);
    }

    void push_back(const T& value)
    {
        if (m_Size == capacity())
        {
            // The value may live inside this array's own storage: copy it before growing.
            T copy(value);
            Grow();
            new (m_Data + m_Size) T(std::move(copy));
        }
        else
        {
            new (m_Data + m_Size) T(value);
        }
        ++m_Size;
    }

    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_Size == capacity())
            Grow();
        T* slot = new (m_Data + m_Size) T(std::forward<Args>(args)...);
        ++m_Size;
        return *slot;
    }

    void pop_back()
    {
        --m_Size;
        DestroyRange(m_Size, m_Size + 1);
    }

    // The growth step of push_back: doubles the capacity (1 when there is none).
    void Grow()
    {
        const uint32_t current = capacity();
        // The capacity word has 31 bits; doubling stops there.
        const uint32_t doubled = current > kCapacityMask / 2 ? kCapacityMask : current * 2u;
        Reallocate(current == 0 ? 1u : doubled);
    }

    // Storage for at least n elements, exactly n when it has to grow.
    void reserve(size_type n)
    {
        if (n > capacity())
            Reallocate(n);
    }

    // New elements at the end are value-initialised (zero for plain types). exact: grow to exactly n, else to
    // the larger of n and twice the capacity. Shrinking keeps the storage.
    void resize_initialized(size_type n, bool exact = false)
    {
        if (n > capacity())
        {
            const uint32_t doubled = capacity() * 2u;
            Reallocate(exact || n > doubled ? n : doubled);
        }
        if (n > m_Size)
        {
            for (size_type i = m_Size; i < n; ++i)
                new (m_Data + i) T();
        }
        else
        {
            DestroyRange(n, m_Size);
        }
        m_Size = n;
    }

    // New elements at the end are left uninitialised (plain types only); grows to exactly n.
    void resize_uninitialized(size_type n)
    {
        static_assert(std::is_trivially_destructible_v<T>, "uninitialised elements need a plain element type");
        reserve(n);
        m_Size = n;
    }

    // Owned storage shrinks to exactly the element count (freed when empty).
    void shrink_to_fit()
    {
        if (!owns_data() || capacity() == m_Size)
            return;
        if (m_Size == 0)
        {
            FreeStorage();
            return;
        }
        Reallocate(m_Size);
    }

    iterator erase(iterator position) { return erase(position, position + 1); }
    iterator erase(iterator first, iterator last)
    {
        const size_type from = static_cast<size_type>(first - m_Data);
        const size_type to = static_cast<size_type>(last - m_Data);
        if (from == to)
            return first;
        DestroyRange(from, to);
        std::memmove(static_cast<void*>(m_Data + from), static_cast<const void*>(m_Data + to),
                     (m_Size - to) * sizeof(T));
        m_Size -= to - from;
        return m_Data + from;
    }

    iterator insert(iterator position, const T& value)
    {
        const size_type index = static_cast<size_type>(position - m_Data);
        T copy(value);
        if (m_Size == capacity())
            Grow();
        std::memmove(static_cast<void*>(m_Data + index + 1), static_cast<const void*>(m_Data + index),
                     (m_Size - index) * sizeof(T));
        new (m_Data + index) T(std::move(copy));
        ++m_Size;
        return m_Data + index;
    }

    // Destroys the elements; the storage stays.
    void clear()
    {
        DestroyRange(0, m_Size);
        m_Size = 0;
    }

    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_type size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_type capacity() const { return m_Capacity & kCapacityMask; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemoryLabel get_memory_label() const { return m_Label; }
    // Only meaningful while the array holds no storage.
    void set_memory_label(MemoryLabel label) { m_Label = label; }

private:
    // Moves the elements into storage for exactly newCapacity elements: outside storage is copied into a new
    // owned block and left alone; owned storage is reallocated under the label.
    void Reallocate(size_type newCapacity)
    {
        const size_t bytes = static_cast<size_t>(newCapacity) * sizeof(T);
        if (!owns_data())
        {
            T* owned = static_cast<T*>(MallocWithLabel(bytes, alignof(T), m_Label));
            if (m_Size != 0)
                std::memcpy(static_cast<void*>(owned), static_cast<const void*>(m_Data), m_Size * sizeof(T));
            m_Data = owned;
        }
        else if (m_Data == nullptr)
        {
            m_Data = static_cast<T*>(MallocWithLabel(bytes, alignof(T), m_Label));
        }
        else
        {
            m_Data = static_cast<T*>(ReallocWithLabel(m_Data, bytes, alignof(T), m_Label));
        }
        m_Capacity = newCapacity & kCapacityMask;
    }

    void DestroyRange(size_type from, size_type to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (size_type i = from; i < to; ++i)
                m_Data[i].~T();
        }
    }

    T* m_Data;
    MemoryLabel m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity;
};

// ShaderNameTable: the ordered name-to-id map of the shader registries (property names, keywords, tags): a
// sorted array of {owned name copy, id}, looked up by binary search under the registry's own lock. The
// comparison is the registry's (byte-wise, or ASCII case-folded for tags).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Shaders/ShaderRegistryLock.h"

struct ShaderNameEntry
{
    const char* name;
    int32_t id;
};

// Every registry keeps its own copy of a name: length plus terminator, 16-byte aligned, label Shader.
inline char* CopyShaderName(const char* name, size_t length)
{
    char* copy = static_cast<char*>(MallocWithLabel(length + 1, 16, kMemShader, kAllocateOptionNone, __FILE__, __LINE__));
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    return copy;
}

inline void FreeShaderName(const char* name)
{
    FreeWithLabel(const_cast<char*>(name), kMemShader);
}

struct ShaderNameByteOrder
{
    static int Compare(const char* a, const char* b) { return std::strcmp(a, b); }
};

template <class Order>
class ShaderNameTable
{
public:
    ShaderNameTable() = default;
    ShaderNameTable(const ShaderNameTable&) = delete;
    ShaderNameTable& operator=(const ShaderNameTable&) = delete;
    // Frees every name copy.
    ~ShaderNameTable()
    {
        for (const ShaderNameEntry& entry : m_Entries)
            FreeShaderName(entry.name);
    }

    const ShaderNameEntry* Find(const char* name) const
    {
        const ShaderNameEntry* position = LowerBound(name);
        return position != m_Entries.end() && Order::Compare(position->name, name) == 0 ? position : nullptr;
    }
    // Takes ownership of the copy unless the name is present: then the present entry's id is returned and the
    // copy is the caller's to free (inserted is false).
    int32_t Insert(const char* copy, int32_t id, bool& inserted)
    {
        ShaderNameEntry* position = const_cast<ShaderNameEntry*>(LowerBound(copy));
        inserted = !(position != m_Entries.end() && Order::Compare(position->name, copy) == 0);
        if (!inserted)
            return position->id;
        m_Entries.insert(position, ShaderNameEntry{copy, id});
        return id;
    }
    // The first entry (in name order) that has the id, or null.
    const ShaderNameEntry* FindById(int32_t id) const
    {
        for (const ShaderNameEntry& entry : m_Entries)
            if (entry.id == id)
                return &entry;
        return nullptr;
    }

    int32_t Size() const { return static_cast<int32_t>(m_Entries.size()); }
    const ShaderNameEntry* begin() const { return m_Entries.begin(); }
    const ShaderNameEntry* end() const { return m_Entries.end(); }

private:
    const ShaderNameEntry* LowerBound(const char* name) const
    {
        return std::lower_bound(m_Entries.begin(), m_Entries.end(), name,
                                [](const ShaderNameEntry& e, const char* n) { return Order::Compare(e.name, n) < 0; });
    }

    dynamic_array<ShaderNameEntry> m_Entries{kMemShader};
};

// The registries' interning: a look-up under the read lock; when absent, a copy made outside the lock and
// inserted under the write lock with the next dense id, unless the table already holds `limit` names (then -1,
// nothing registered). A name another thread entered between the locks keeps that thread's id.
template <class Order>
int32_t InternShaderName(ShaderRegistryLock& lock, ShaderNameTable<Order>& table, const char* name, int32_t limit)
{
    {
        ShaderRegistryLock::AutoReadLock read(lock);
        if (const ShaderNameEntry* found = table.Find(name))
            return found->id;
        if (table.Size() >= limit)
            return -1;
    }
    char* copy = CopyShaderName(name, std::strlen(name));
    bool inserted = false;
    int32_t id = -1;
    {
        ShaderRegistryLock::AutoWriteLock write(lock);
        if (const ShaderNameEntry* found = table.Find(copy))
            id = found->id;
        else if (table.Size() < limit)
            id = table.Insert(copy, table.Size(), inserted);
    }
    if (!inserted)
        FreeShaderName(copy);
    return id;
}

// SystemAllocator: C library blocks with a size header and padding record, registered in an address bitmap.
#include "Runtime/Allocator/SystemAllocator.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
constexpr int kLevelShifts[3] = {38, 28, 18};
constexpr uintptr_t kAddressLimit = uintptr_t(1) << 48;

inline int TableIndex(uintptr_t address, int level)
{
    return static_cast<int>((address >> kLevelShifts[level]) & (SystemAllocator::kTableEntries - 1));
}
inline int LeafBit(uintptr_t address)
{
    return static_cast<int>((address >> 4) & (SystemAllocator::kLeafWords * 32 - 1));
}

size_t ReadHeader(const char* user)
{
    size_t header;
    std::memcpy(&header, user - SystemAllocator::kHeaderSize, sizeof(header));
    return header;
}

size_t PaddingOf(const char* user)
{
    if ((ReadHeader(user) & 1) == 0)
        return 0;
    size_t padding;
    std::memcpy(&padding, user - 2 * SystemAllocator::kHeaderSize, sizeof(padding));
    return padding;
}
} // namespace

SystemAllocator::SystemAllocator(const char* name) : AllocatorBase(name), m_Root(nullptr)
{
}

SystemAllocator::~SystemAllocator() = default;

// The user pointer is the lowest multiple of the alignment at least one header past the block start. The
// padding before the header is filled with 0xAA and its length kept in the word before the header (block
// starts are 16-aligned, so any padding is at least one word long).
char* SystemAllocator::LayOut(char* block, size_t size, size_t alignment)
{
    char* user = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(block) + kHeaderSize + alignment - 1) &
                                         ~uintptr_t(alignment - 1));
    const size_t padding = static_cast<size_t>(user - kHeaderSize - block);
    size_t header = size << 1;
    if (padding != 0)
    {
        std::memset(block, 0xAA, padding - sizeof(size_t));
        std::memcpy(user - 2 * kHeaderSize, &padding, sizeof(padding));
        header |= 1;
    }
    std::memcpy(user - kHeaderSize, &header, sizeof(header));
    return user;
}

bool SystemAllocator::Register(const char* user, size_t size)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(user);
    if (address >= kAddressLimit)
        return false;
    Table* path[3] = {nullptr, nullptr, nullptr};
    if (m_Root == nullptr)
    {
        m_Root = static_cast<Table*>(SystemCalloc(1, sizeof(Table)));
        if (m_Root == nullptr)
            return false;
        m_BookKeepingMemoryUsage += sizeof(Table);
    }
    path[0] = m_Root;
    for (int level = 1; level < 3; ++level)
    {
        void*& slot = path[level - 1]->entries[TableIndex(address, level - 1)];
        if (slot == nullptr)
        {
            slot = SystemCalloc(1, sizeof(Table));
            if (slot == nullptr)
                return false; // an empty table left on the path is kept for the next block under it
            m_BookKeepingMemoryUsage += sizeof(Table);
        }
        path[level] = static_cast<Table*>(slot);
    }
    void*& leafSlot = path[2]->entries[TableIndex(address, 2)];
    if (leafSlot == nullptr)
    {
        leafSlot = SystemCalloc(1, sizeof(Leaf));
        if (leafSlot == nullptr)
            return false;
        m_BookKeepingMemoryUsage += sizeof(Leaf);
    }
    Leaf* leaf = static_cast<Leaf*>(leafSlot);
    const int bit = LeafBit(address);
    leaf->bits[bit >> 5] |= 1u << (bit & 31);
    ++leaf->count;
    for (Table* table : path)
        ++table->count;
    RegisterAllocationData(size, kPerBlockOverhead);
    m_TotalReservedBytes += size + kPerBlockOverhead;
    return true;
}

void SystemAllocator::Unregister(const char* user, size_t size)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(user);
    Table* path[3] = {m_Root, nullptr, nullptr};
    for (int level = 1; level < 3; ++level)
        path[level] = static_cast<Table*>(path[level - 1]->entries[TableIndex(address, level - 1)]);
    Leaf* leaf = static_cast<Leaf*>(path[2]->entries[TableIndex(address, 2)]);
    const int bit = LeafBit(address);
    leaf->bits[bit >> 5] &= ~(1u << (bit & 31));
    RegisterDeallocationData(size, kPerBlockOverhead);
    m_TotalReservedBytes -= size + kPerBlockOverhead;

    // Each table whose count falls to 0 is released and its parent's entry cleared.
    if (--leaf->count == 0)
    {
        SystemFree(leaf);
        m_BookKeepingMemoryUsage -= sizeof(Leaf);
        path[2]->entries[TableIndex(address, 2)] = nullptr;
    }
    for (int level = 2; level >= 0; --level)
    {
        if (--path[level]->count != 0)
            continue;
        SystemFree(path[level]);
        m_BookKeepingMemoryUsage -= sizeof(Table);
        if (level > 0)
            path[level - 1]->entries[TableIndex(address, level - 1)] = nullptr;
        else
            m_Root = nullptr;
    }
}

bool SystemAllocator::IsRegistered(const char* user) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(user);
    if (address >= kAddressLimit || m_Root == nullptr)
        return false;
    const Table* table = m_Root;
    for (int level = 0; level < 2; ++level)
    {
        table = static_cast<const Table*>(table->entries[TableIndex(address, level)]);
        if (table == nullptr)
            return false;
    }
    const Leaf* leaf = static_cast<const Leaf*>(table->entries[TableIndex(address, 2)]);
    if (leaf == nullptr)
        return false;
    const int bit = LeafBit(address);
    return (leaf->bits[bit >> 5] >> (bit & 31)) & 1;
}

void* SystemAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment < 16)
        alignment = 16;
    char* block = static_cast<char*>(SystemAlignedAlloc(size + alignment + kHeaderSize - 1));
    if (block == nullptr)
        return nullptr;
    char* user = LayOut(block, size, alignment);
    bool registered;
    {
        Mutex::AutoLock lock(m_Mutex);
        registered = Register(user, size);
    }
    if (!registered)
    {
        // A block the bitmap cannot record could never be recognised as ours: refused.
        SystemFree(block);
        return nullptr;
    }
    return user;
}

void SystemAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    char* user = static_cast<char*>(ptr);
    const size_t size = ReadHeader(user) >> 1;
    const size_t padding = PaddingOf(user);
    {
        Mutex::AutoLock lock(m_Mutex);
        Unregister(user, size);
    }
    SystemFree(user - kHeaderSize - padding);
}

void* SystemAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (alignment < 16)
        alignment = 16;
    char* user = static_cast<char*>(ptr);
    const size_t oldSize = ReadHeader(user) >> 1;
    const size_t oldPadding = PaddingOf(user);
    {
        Mutex::AutoLock lock(m_Mutex);
        Unregister(user, oldSize);
    }
    char* block = static_cast<char*>(SystemRealloc(user - kHeaderSize - oldPadding, size + alignment + kHeaderSize - 1));
    if (block == nullptr)
    {
        Mutex::AutoLock lock(m_Mutex);
        Register(user, oldSize);
        return nullptr;
    }
    const size_t blockSize = size + alignment + kHeaderSize - 1;
    char* data = block + kHeaderSize + oldPadding;
    char* newUser = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(block) + kHeaderSize + alignment - 1) &
                                            ~uintptr_t(alignment - 1));
    if (data != newUser)
    {
        // Never read past the new block (the old layout may have had more padding than the new one).
        size_t bytes = oldSize < size ? oldSize : size;
        const size_t available = blockSize - static_cast<size_t>(data - block);
        if (static_cast<size_t>(data - block) >= blockSize)
            bytes = 0;
        else if (bytes > available)
            bytes = available;
        std::memmove(newUser, data, bytes);
    }
    LayOut(block, size, alignment);
    bool registered;
    {
        Mutex::AutoLock lock(m_Mutex);
        registered = Register(newUser, size);
    }
    if (!registered)
    {
        SystemFree(block);
        return nullptr;
    }
    return newUser;
}

bool SystemAllocator::Contains(const void* ptr)
{
    Mutex::AutoLock lock(m_Mutex);
    return IsRegistered(static_cast<const char*>(ptr));
}

size_t SystemAllocator::GetPtrSize(const void* ptr)
{
    return ReadHeader(static_cast<const char*>(ptr)) >> 1;
}

size_t SystemAllocator::GetAllocatedMemorySize() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_TotalAllocatedBytes;
}

size_t SystemAllocator::GetReservedMemorySize() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_TotalReservedBytes;
}

size_t SystemAllocator::GetPeakAllocatedMemorySize() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_PeakAllocatedBytes;
}

size_t SystemAllocator::GetBookkeepingMemorySize() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BookKeepingMemoryUsage;
}

size_t SystemAllocator::GetNumberOfAllocations() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_NumAllocations;
}

// HashMap: open-addressing hash table keyed by 32-bit integers. Each bucket holds the element's stored hash
// inline, empty maps share one read-only word and allocate nothing, and the table doubles at two-thirds load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Allocator/MemoryManager.h"

// Stored-hash markers. A stored hash has its two lowest bits cleared, so it never equals either marker.
enum : uint32_t
{
    kHashMapEmptyBucket = 0xFFFFFFFFu,
    kHashMapDeletedBucket = 0xFFFFFFFEu,
    kHashMapMinimumBucketCount = 64
};

// The bucket block of every empty map: one word holding kHashMapEmptyBucket, never written.
extern const uint32_t kHashMapEmptyWord;

// Bob Jenkins' 32-bit integer hash (six steps, wrapping, logical right shifts).
constexpr uint32_t HashMapIntegerHash(uint32_t key)
{
    uint32_t h = key + 0x7ED55D16u + (key << 12);
    h = (h ^ 0xC761C23Cu) ^ (h >> 19);
    h = h + 0x165667B1u + (h << 5);
    h = (h + 0xD3A2646Cu) ^ (h << 9);
    h = h + 0xFD7046C5u + (h << 3);
    h = (h ^ 0xB55A4F09u) ^ (h >> 16);
    return h;
}

constexpr uint32_t HashMapStoredHash(uint32_t hash)
{
    return hash & ~3u;
}

template <class Key = int32_t, class Value = int32_t>
class HashMap
{
    static_assert(std::is_integral_v<Key> && sizeof(Key) == 4, "HashMap keys are 32-bit integers");
    static_assert(std::is_trivially_copyable_v<Value>, "buckets are moved by copying their bytes");

public:
    // A bucket: the stored hash followed by the element.
    struct Bucket
    {
        uint32_t hash;
        Key first;
        Value second;
    };

    class iterator
    {
    public:
        iterator(Bucket* bucket, Bucket* end) : m_Bucket(bucket), m_End(end) { SkipFree(); }
        Bucket& operator*() const { return *m_Bucket; }
        Bucket* operator->() const { return m_Bucket; }
        iterator& operator++()
        {
            ++m_Bucket;
            SkipFree();
            return *this;
        }
        bool operator==(const iterator& other) const { return m_Bucket == other.m_Bucket; }
        bool operator!=(const iterator& other) const { return m_Bucket != other.m_Bucket; }
        Bucket* bucket() const { return m_Bucket; }

    private:
        void SkipFree()
        {
            while (m_Bucket != m_End && m_Bucket->hash >= kHashMapDeletedBucket)
                ++m_Bucket;
        }
        Bucket* m_Bucket;
        Bucket* m_End;
    };

    explicit HashMap(MemoryLabel label = kMemHashMap)
        : m_Buckets(EmptyBlock()), m_Mask(0), m_Count(0), m_Free(0), m_Label(label)
    {
    }
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;
    ~HashMap() { clear(); }

    iterator begin() { return iterator(FirstBucket(), EndBucket()); }
    iterator end() { return iterator(EndBucket(), EndBucket()); }

    // The bucket holding key, or end() when it is absent. Deleted buckets are passed over.
    iterator find(Key key)
    {
        Bucket* found = Lookup(key, HashMapStoredHash(HashMapIntegerHash(static_cast<uint32_t>(key))));
        return found != nullptr ? iterator(found, EndBucket()) : end();
    }

    // The bucket holding key; a new one with a zero value when key is absent (second = true then).
    std::pair<iterator, bool> insert(Key key)
    {
        const uint32_t stored = HashMapStoredHash(HashMapIntegerHash(static_cast<uint32_t>(key)));
        if (Bucket* existing = Lookup(key, stored))
            return {iterator(existing, EndBucket()), false};
        if (m_Free == 0)
            GrowOrPurge();

        Bucket* buckets = FirstBucket();
        const uint32_t bucketMask = m_Mask / 4;
        uint32_t index = (stored & m_Mask) / 4;
        Bucket* firstDeleted = nullptr;
        for (uint32_t step = 1; buckets[index].hash != kHashMapEmptyBucket; ++step)
        {
            if (firstDeleted == nullptr && buckets[index].hash == kHashMapDeletedBucket)
                firstDeleted = &buckets[index];
            index = (index + step) & bucketMask;
        }
        Bucket* target = firstDeleted;
        if (target == nullptr)
        {
            target = &buckets[index];
            --m_Free;
        }
        target->hash = stored;
        target->first = key;
        target->second = Value();
        ++m_Count;
        return {iterator(target, EndBucket()), true};
    }

    Value& operator[](Key key) { return insert(key).first->second; }

    // Asks the cache for key's home bucket ahead of a lookup or insertion; batches that touch many keys of a
    // large table hide the miss behind the work on the keys before it. A hint only: nothing is read.
    void prefetch(Key key) const
    {
        __builtin_prefetch(static_cast<const Bucket*>(m_Buckets) + home_bucket(key), 1);
    }

    // The bucket a key's probe sequence starts at in the table as it is now (0 for the empty map). Inserting a
    // batch in the order of these walks the table front to back instead of jumping about it.
    uint32_t home_bucket(Key key) const
    {
        return (HashMapStoredHash(HashMapIntegerHash(static_cast<uint32_t>(key))) & m_Mask) / 4;
    }

    // Rebuilds or grows the table now, as insertions would on their way, until count insertions of new keys
    // fit without another rebuild; a batch then lands in the table it ends in.
    void reserve_free(uint32_t count)
    {
        if (m_Free >= count)
            return;
        // Growth doubles from 64 buckets, or purges at the size when half the used buckets are deleted; the
        // table those steps end at is built in one rebuild (its live elements are what the steps would move).
        uint64_t buckets = bucket_count();
        if (buckets == 0 || m_Count >= buckets / 3)
            buckets = buckets == 0 ? uint64_t{kHashMapMinimumBucketCount} : buckets * 2;
        while (buckets * 2 / 3 < static_cast<uint64_t>(m_Count) + count && buckets < 0x80000000ull)
            buckets *= 2;
        Rehash(static_cast<uint32_t>(buckets));
    }

    // Marks the bucket deleted; free is unchanged, so deleted buckets count against growth until the table is
    // next rebuilt (doubled, or purged at its size when they make up half of the used buckets).
    void erase(iterator position)
    {
        position->hash = kHashMapDeletedBucket;
        --m_Count;
    }
    bool erase(Key key)
    {
        iterator found = find(key);
        if (found == end())
            return false;
        erase(found);
        return true;
    }

    // Doubles the table (64 buckets from empty) and moves the elements without recomputing their hashes.
    void Grow()
    {
        const uint32_t oldBucketCount = bucket_count();
        Rehash(oldBucketCount == 0 ? kHashMapMinimumBucketCount : oldBucketCount * 2);
    }

    // Out of free buckets: when at least half of the used ones hold deleted marks, rebuilds the table at its
    // size to drop them; otherwise doubles it. Without this, insert/erase churn at a steady size doubled the
    // table at every exhaustion, so memory and probe lengths grew without bound.
    void GrowOrPurge()
    {
        const uint32_t bucketCount = bucket_count();
        if (bucketCount != 0 && m_Count < bucketCount / 3)
            Rehash(bucketCount);
        else
            Grow();
    }

    // Sizes the table once for count entries (the next power of two of three times count buckets, at least
    // 64), so that inserting them never grows it; nothing when the table is already as large.
    void reserve(uint32_t count)
    {
        uint64_t buckets = kHashMapMinimumBucketCount;
        while (buckets < 3ull * count)
            buckets *= 2;
        if (buckets > bucket_count() && buckets <= 0x80000000ull)
            Rehash(static_cast<uint32_t>(buckets));
    }

    // Moves the elements into a table of newBucketCount buckets (a power of two) without recomputing hashes.
    void Rehash(uint32_t newBucketCount)
    {
        const uint32_t oldBucketCount = bucket_count();
        Bucket* newBuckets = static_cast<Bucket*>(
            MallocWithLabel(static_cast<size_t>(newBucketCount) * sizeof(Bucket), alignof(Bucket), m_Label));
        for (uint32_t i = 0; i < newBucketCount; ++i)
            newBuckets[i].hash = kHashMapEmptyBucket;

        const uint32_t newMask = (newBucketCount - 1) * 4;
        if (oldBucketCount != 0)
        {
            Bucket* oldBuckets = FirstBucket();
            for (uint32_t i = 0; i < oldBucketCount; ++i)
            {
                if (oldBuckets[i].hash >= kHashMapDeletedBucket)
                    continue;
                uint32_t index = (oldBuckets[i].hash & newMask) / 4;
                for (uint32_t step = 1; newBuckets[index].hash != kHashMapEmptyBucket; ++step)
                    index = (index + step) & (newBucketCount - 1);
                newBuckets[index] = oldBuckets[i];
            }
            FreeWithLabel(m_Buckets, m_Label);
        }
        m_Buckets = newBuckets;
        m_Mask = newMask;
        m_Free = newBucketCount * 2 / 3 - m_Count;
    }

    // Frees the bucket block and returns to the shared empty word; the label stays.
    void clear()
    {
        if (m_Buckets != EmptyBlock())
            FreeWithLabel(m_Buckets, m_Label);
        m_Buckets = EmptyBlock();
        m_Mask = 0;
        m_Count = 0;
        m_Free = 0;
    }

    uint32_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    // 0 while the map sits on the shared empty word.
    uint32_t bucket_count() const { return m_Buckets == EmptyBlock() ? 0 : m_Mask / 4 + 1; }
    uint32_t free_count() const { return m_Free; }
    uint32_t mask() const { return m_Mask; }
    MemoryLabel get_memory_label() const { return m_Label; }
    bool uses_shared_empty_block() const { return m_Buckets == EmptyBlock(); }

private:
    static void* EmptyBlock() { return const_cast<uint32_t*>(&kHashMapEmptyWord); }

    // Only valid while a block is allocated; the empty map never probes.
    Bucket* FirstBucket() const { return static_cast<Bucket*>(m_Buckets); }
    // The empty map's end is its shared word itself, so begin() == end() without reading past it.
    Bucket* EndBucket() const
    {
        return m_Buckets == EmptyBlock() ? static_cast<Bucket*>(m_Buckets) : FirstBucket() + bucket_count();
    }

    // Probes home, home + 1, home + 3, home + 6, ...; an empty bucket ends the search.
    Bucket* Lookup(Key key, uint32_t stored) const
    {
        if (m_Buckets == EmptyBlock())
            return nullptr;
        Bucket* buckets = FirstBucket();
        const uint32_t bucketMask = m_Mask / 4;
        uint32_t index = (stored & m_Mask) / 4;
        for (uint32_t step = 1;; ++step)
        {
            Bucket& bucket = buckets[index];
            if (bucket.hash == stored && bucket.first == key)
                return &bucket;
            if (bucket.hash == kHashMapEmptyBucket)
                return nullptr;
            index = (index + step) & bucketMask;
        }
    }

    void* m_Buckets;
    uint32_t m_Mask;
    uint32_t m_Count;
    uint32_t m_Free;
    MemoryLabel m_Label;
};

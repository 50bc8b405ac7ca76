// ParticleCollisionCache: world-collision results of particle rays, kept per grid cell of the ray's start and
// the dominant axis and sign of its direction, so rays through the same small region share one query.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Math/Vector3.h"

// An open-addressing table with the growth and probe rules of HashMap, keyed by a 64-bit cell hash plus a
// direction code (HashMap hashes its own 32-bit keys, so the cache carries its own buckets). No lock: the owner
// must not insert while another thread looks up.
class ParticleCollisionCache
{
public:
    // 44 bytes: stored hash (high word without its two lowest bits, or the empty/deleted marker), low word
    // XOR direction code, high word, then the stored values.
    struct Bucket
    {
        uint32_t hash;
        uint32_t lowXorDirection;
        uint32_t high;
        Vector3f first;
        Vector3f second;
        int32_t firstInt;
        int32_t secondInt;
    };

    ParticleCollisionCache() = default;
    ~ParticleCollisionCache();
    ParticleCollisionCache(const ParticleCollisionCache&) = delete;
    ParticleCollisionCache& operator=(const ParticleCollisionCache&) = delete;

    bool Find(const Vector3f& start, const Vector3f& direction, Vector3f* firstOut, Vector3f* secondOut,
              int32_t* firstIntOut, int32_t* secondIntOut, float cellSize) const;
    // Stores the values under the key, replacing an existing entry's; always true.
    bool Insert(const Vector3f& start, const Vector3f& direction, const Vector3f& first, const Vector3f& second,
                int32_t firstInt, int32_t secondInt, float cellSize);
    // Doubles the table (64 buckets from empty) and moves the entries by their stored hashes.
    void Grow();

    uint32_t size() const { return m_Count; }
    uint32_t bucket_count() const { return m_Buckets != nullptr ? m_Mask / 4 + 1 : 0; }
    uint32_t free_count() const { return m_Free; }
    MemoryLabel get_memory_label() const { return m_Label; }

    // Key derivation, exposed for tests: the CityHash64 of the cell's three floats, and the direction code
    // (0/1 for +x/-x when |x| is largest, 2/3 for y, 4/5 for z).
    static uint64_t CellHash(const Vector3f& start, float cellSize);
    static uint32_t DirectionCode(const Vector3f& direction);

private:
    // Probes home, home + 1, home + 3, home + 6, ... until the entry or an empty bucket.
    const Bucket* Lookup(uint32_t high, uint32_t lowXorDirection) const;

    Bucket* m_Buckets = nullptr;
    uint32_t m_Mask = 0; // (bucket count - 1) * 4
    uint32_t m_Count = 0;
    uint32_t m_Free = 0;
    MemoryLabel m_Label = kMemHashMap;
};

static_assert(sizeof(ParticleCollisionCache::Bucket) == 44, "44-byte buckets");

// The particle world-collision cache: key derivation and the open-addressing table.
#include "Modules/ParticleSystem/ParticleCollisionCache.h"

#include <cmath>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/HashMap.h"
#include "Runtime/Utilities/CityHash.h"

namespace
{
struct Key
{
    uint32_t stored;
    uint32_t lowXorDirection;
    uint32_t high;
};

Key DeriveKey(const Vector3f& start, const Vector3f& direction, float cellSize)
{
    const uint64_t hash = ParticleCollisionCache::CellHash(start, cellSize);
    const uint32_t low = static_cast<uint32_t>(hash);
    const uint32_t high = static_cast<uint32_t>(hash >> 32);
    return Key{HashMapStoredHash(high), low ^ ParticleCollisionCache::DirectionCode(direction), high};
}
} // namespace

ParticleCollisionCache::~ParticleCollisionCache()
{
    if (m_Buckets != nullptr)
        FreeWithLabel(m_Buckets, m_Label);
}

uint64_t ParticleCollisionCache::CellHash(const Vector3f& start, float cellSize)
{
    // The cell is four times taller than wide.
    const float cell[3] = {std::floor(start.x / cellSize), std::floor(start.y / (4.0f * cellSize)),
                           std::floor(start.z / cellSize)};
    return CityHash64(cell, sizeof(cell));
}

uint32_t ParticleCollisionCache::DirectionCode(const Vector3f& direction)
{
    const float ax = std::fabs(direction.x);
    const float ay = std::fabs(direction.y);
    const float az = std::fabs(direction.z);
    if (ax >= ay && ax >= az)
        return direction.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return direction.y > 0.0f ? 2 : 3;
    return direction.z > 0.0f ? 4 : 5;
}

const ParticleCollisionCache::Bucket* ParticleCollisionCache::Lookup(uint32_t high, uint32_t lowXorDirection) const
{
    const uint32_t stored = HashMapStoredHash(high);
    const uint32_t bucketMask = m_Mask / 4;
    uint32_t index = (stored & m_Mask) / 4;
    for (uint32_t step = 1;; ++step)
    {
        const Bucket& bucket = m_Buckets[index];
        if (bucket.hash == stored && bucket.lowXorDirection == lowXorDirection && bucket.high == high)
            return &bucket;
        if (bucket.hash == kHashMapEmptyBucket)
            return nullptr;
        index = (index + step) & bucketMask;
    }
}

bool ParticleCollisionCache::Find(const Vector3f& start, const Vector3f& direction, Vector3f* firstOut,
                                  Vector3f* secondOut, int32_t* firstIntOut, int32_t* secondIntOut,
                                  float cellSize) const
{
    if (m_Buckets == nullptr)
        return false;
    const Key key = DeriveKey(start, direction, cellSize);
    const Bucket* bucket = Lookup(key.high, key.lowXorDirection);
    if (bucket == nullptr)
        return false;
    *firstOut = bucket->first;
    *secondOut = bucket->second;
    *firstIntOut = bucket->firstInt;
    *secondIntOut = bucket->secondInt;
    return true;
}

bool ParticleCollisionCache::Insert(const Vector3f& start, const Vector3f& direction, const Vector3f& first,
                                    const Vector3f& second, int32_t firstInt, int32_t secondInt, float cellSize)
{
    const Key key = DeriveKey(start, direction, cellSize);
    // Growth comes before the lookup, so a replacement can grow the table too.
    if (m_Free == 0)
        Grow();
    if (m_Buckets == nullptr)
        return true; // the allocation failed and was reported; nothing is cached

    const uint32_t bucketMask = m_Mask / 4;
    uint32_t index = (key.stored & m_Mask) / 4;
    Bucket* firstDeleted = nullptr;
    Bucket* target = nullptr;
    for (uint32_t step = 1;; ++step)
    {
        Bucket& bucket = m_Buckets[index];
        if (bucket.hash == key.stored && bucket.lowXorDirection == key.lowXorDirection && bucket.high == key.high)
        {
            target = &bucket;
            break;
        }
        if (bucket.hash == kHashMapEmptyBucket)
        {
            if (firstDeleted != nullptr)
            {
                target = firstDeleted;
            }
            else
            {
                target = &bucket;
                --m_Free;
            }
            target->hash = key.stored;
            target->lowXorDirection = key.lowXorDirection;
            target->high = key.high;
            ++m_Count;
            break;
        }
        if (firstDeleted == nullptr && bucket.hash == kHashMapDeletedBucket)
            firstDeleted = &bucket;
        index = (index + step) & bucketMask;
    }
    target->first = first;
    target->second = second;
    target->firstInt = firstInt;
    target->secondInt = secondInt;
    return true;
}

void ParticleCollisionCache::Grow()
{
    const uint32_t oldBucketCount = bucket_count();
    const uint32_t newBucketCount = oldBucketCount == 0 ? kHashMapMinimumBucketCount : oldBucketCount * 2;
    Bucket* newBuckets =
        static_cast<Bucket*>(MallocWithLabel(static_cast<size_t>(newBucketCount) * sizeof(Bucket), 16, m_Label));
    if (newBuckets == nullptr)
        return;
    for (uint32_t i = 0; i < newBucketCount; ++i)
        newBuckets[i].hash = kHashMapEmptyBucket;
    const uint32_t newMask = (newBucketCount - 1) * 4;
    for (uint32_t i = 0; i < oldBucketCount; ++i)
    {
        const Bucket& old = m_Buckets[i];
        if (old.hash >= kHashMapDeletedBucket)
            continue;
        uint32_t index = (old.hash & newMask) / 4;
        for (uint32_t step = 1; newBuckets[index].hash != kHashMapEmptyBucket; ++step)
            index = (index + step) & (newBucketCount - 1);
        newBuckets[index] = old;
    }
    if (m_Buckets != nullptr)
        FreeWithLabel(m_Buckets, m_Label);
    m_Buckets = newBuckets;
    m_Mask = newMask;
    m_Free = newBucketCount * 2 / 3 - m_Count;
}

// Test support for the back ends: a value's type tree, its bytes through a binary writer, and a read of
// stored bytes through the converting reader with a stored tree.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"

// The tree of value's layout with value as the root field "Base".
template <class T>
TypeTree BuildValueTypeTree(T& value, uint32_t flags = 0)
{
    TypeTree tree;
    TypeTreeBuildSerializer serializer(tree, flags, &value, static_cast<int>(sizeof(T)));
    serializer.Transfer(value, "Base");
    return tree;
}

template <class Writer = BinaryWriteSerializer, class T>
std::vector<uint8_t> WriteValueBytes(T& value, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes;
    MemoryStreamCacheWriter cache(bytes);
    Writer serializer(flags);
    serializer.GetCursor().Begin(&cache);
    serializer.Transfer(value, "Base");
    serializer.GetCursor().End();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

struct ConvertingReadResult
{
    bool failed;
    uint32_t endPosition;
};

// Reads value from bytes described by stored; the consumed position is where the cursor ended.
template <class T>
ConvertingReadResult ConvertingReadValue(const TypeTree& stored, const std::vector<uint8_t>& bytes, T& value,
                                         uint32_t flags = 0)
{
    MemoryStreamCacheReader cache(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ConvertingReadSerializer reader;
    reader.Start(stored.Root(), 0, bytes.size(), flags, kMemDefault)
        .Begin(&cache, 0, static_cast<uint32_t>(bytes.size()));
    reader.Transfer(value, "Base");
    const uint32_t end = reader.GetCursor().End();
    return ConvertingReadResult{reader.HasFailed(), end};
}

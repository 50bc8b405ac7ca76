// Test support for the back ends, the one round-trip helper of the suite: a value's type tree, bytes written
// through a writer, and reads through the binary or converting readers that fail when the read failed or left
// bytes unread (a read that stops early hides a field the writer wrote and the reader skipped). Used by every
// area that writes and reads objects or values.
#pragma once

#include <gtest/gtest.h>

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

// The bytes write(serializer) writes through a Writer.
template <class Writer = BinaryWriteSerializer, class Body>
std::vector<uint8_t> WriteBytesWith(Body&& write, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes;
    MemoryStreamCacheWriter cache(bytes);
    Writer serializer(flags);
    serializer.GetCursor().Begin(&cache);
    write(serializer);
    serializer.GetCursor().End();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

template <class Writer = BinaryWriteSerializer, class T>
std::vector<uint8_t> WriteValueBytes(T& value, uint32_t flags = 0)
{
    return WriteBytesWith<Writer>([&](Writer& serializer) { serializer.Transfer(value, "Base"); }, flags);
}

// The bytes of an object (anything with VirtualSerialize) through a Writer.
template <class Writer = BinaryWriteSerializer, class ObjectType>
std::vector<uint8_t> WriteObjectBytes(ObjectType& object, uint32_t flags = 0)
{
    return WriteBytesWith<Writer>([&](Writer& serializer) { object.VirtualSerialize(serializer); }, flags);
}

// Whether a read that ended at end of size bytes read them all without failing.
inline ::testing::AssertionResult ReadConsumedEverything(bool failed, uint32_t end, size_t size)
{
    if (failed)
        return ::testing::AssertionFailure() << "the read failed (stopped at byte " << end << " of " << size << ")";
    if (end != size)
        return ::testing::AssertionFailure()
               << "the read left bytes unread: it ended at byte " << end << " of " << size;
    return ::testing::AssertionSuccess();
}

// Reads size bytes through a Reader with read(serializer); succeeds only when nothing failed and every byte
// was consumed.
template <class Reader = BinaryReadSerializer, class Body>
::testing::AssertionResult ReadAllBytesWith(const uint8_t* data, size_t size, Body&& read, uint32_t flags = 0,
                                            MemoryLabel label = kMemBaseObject)
{
    MemoryStreamCacheReader cache(data, static_cast<uint32_t>(size));
    Reader serializer(flags, label);
    serializer.GetCursor().Begin(&cache, 0, static_cast<uint32_t>(size));
    read(serializer);
    const uint32_t end = serializer.GetCursor().End();
    return ReadConsumedEverything(serializer.HasFailed(), end, size);
}

struct ConvertingReadResult
{
    bool failed;
    uint32_t endPosition;
};

// Reads size bytes described by stored through the converting reader with read(serializer); the consumed
// position is where the cursor ended.
template <class Body>
ConvertingReadResult ConvertingReadWith(const TypeTree& stored, const uint8_t* data, size_t size, Body&& read,
                                        uint32_t flags = 0, MemoryLabel label = kMemDefault)
{
    MemoryStreamCacheReader cache(data, static_cast<uint32_t>(size));
    ConvertingReadSerializer serializer;
    serializer.Start(stored.Root(), 0, size, flags, label).Begin(&cache, 0, static_cast<uint32_t>(size));
    read(serializer);
    const uint32_t end = serializer.GetCursor().End();
    return ConvertingReadResult{serializer.HasFailed(), end};
}

// The same, succeeding only when nothing failed and every byte was consumed.
template <class Body>
::testing::AssertionResult ConvertingReadAllBytesWith(const TypeTree& stored, const uint8_t* data, size_t size,
                                                      Body&& read, uint32_t flags = 0, MemoryLabel label = kMemDefault)
{
    const ConvertingReadResult result = ConvertingReadWith(stored, data, size, read, flags, label);
    return ReadConsumedEverything(result.failed, result.endPosition, size);
}

// Reads value from bytes described by stored (a partial read is allowed; see ConvertingReadValueBytes).
template <class T>
ConvertingReadResult ConvertingReadValue(const TypeTree& stored, const std::vector<uint8_t>& bytes, T& value,
                                         uint32_t flags = 0)
{
    return ConvertingReadWith(
        stored, bytes.data(), bytes.size(),
        [&](ConvertingReadSerializer& serializer) { serializer.Transfer(value, "Base"); }, flags);
}
// Reads value from all of bytes described by stored.
template <class T, class Bytes>
::testing::AssertionResult ConvertingReadValueBytes(const TypeTree& stored, const Bytes& bytes, T& value,
                                                    uint32_t flags = 0)
{
    return ConvertingReadAllBytesWith(
        stored, bytes.data(), bytes.size(),
        [&](ConvertingReadSerializer& serializer) { serializer.Transfer(value, "Base"); }, flags);
}

// Reads value (root field "Base") from all of bytes (a std::vector or dynamic_array of bytes).
template <class Reader = BinaryReadSerializer, class T, class Bytes>
::testing::AssertionResult ReadValueBytes(const Bytes& bytes, T& value, uint32_t flags = 0)
{
    return ReadAllBytesWith<Reader>(
        bytes.data(), bytes.size(), [&](Reader& serializer) { serializer.Transfer(value, "Base"); }, flags);
}

// Reads an object (anything with VirtualSerialize and GetMemoryLabel) from all of bytes.
template <class Reader = BinaryReadSerializer, class ObjectType, class Bytes>
::testing::AssertionResult ReadObjectBytes(ObjectType& object, const Bytes& bytes, uint32_t flags = 0)
{
    return ReadAllBytesWith<Reader>(
        bytes.data(), bytes.size(), [&](Reader& serializer) { object.VirtualSerialize(serializer); }, flags,
        object.GetMemoryLabel());
}
template <class ObjectType, class Bytes>
::testing::AssertionResult ConvertingReadObjectBytes(ObjectType& object, const TypeTree& stored, const Bytes& bytes,
                                                     uint32_t flags = 0)
{
    return ConvertingReadAllBytesWith(
        stored, bytes.data(), bytes.size(),
        [&](ConvertingReadSerializer& serializer) { object.VirtualSerialize(serializer); }, flags,
        object.GetMemoryLabel());
}

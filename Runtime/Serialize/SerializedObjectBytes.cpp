// Object byte helpers over the memory-stream caches.
#include "Runtime/Serialize/SerializedObjectBytes.h"

#include <cstring>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"

const char* const kErrorWritingSerializedDataMessage = "Error while writing serialized data.";
const char* const kErrorReadingSerializedDataMessage = "Error while reading serialized data.";
const char* const kSourceAndDestinationTypesMismatchMessage = "Source and Destination Types do not match";

bool WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    // Emptied without storage; outside storage is never written into.
    bytes = dynamic_array<uint8_t>(bytes.get_memory_label());
    MemoryStreamCacheWriter cache(bytes);
    BinaryWriteSerializer serializer(flags);
    serializer.GetCursor().Begin(&cache);
    object.VirtualSerialize(serializer);
    const uint32_t position = serializer.GetCursor().GetPosition();
    const bool finished = serializer.GetCursor().End();
    if (!finished || position != bytes.size())
    {
        ErrorString(kErrorWritingSerializedDataMessage);
        return false;
    }
    return true;
}

bool ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    MemoryStreamCacheReader cache(bytes);
    BinaryReadSerializer serializer(flags, object.GetMemoryLabel());
    serializer.GetCursor().Begin(&cache, 0, bytes.size());
    object.VirtualSerialize(serializer);
    const uint32_t position = serializer.GetCursor().End();
    if (position > bytes.size())
    {
        ErrorString(kErrorReadingSerializedDataMessage);
        return false;
    }
    return true;
}

bool ObjectsHaveEqualSerializedData(Object& a, Object& b)
{
    dynamic_array<uint8_t> bytesA(kMemTempAlloc);
    dynamic_array<uint8_t> bytesB(kMemTempAlloc);
    WriteObjectToBytes(a, bytesA, kSerializeIgnoreHierarchyLinks);
    WriteObjectToBytes(b, bytesB, kSerializeIgnoreHierarchyLinks);
    return bytesA.size() == bytesB.size() &&
           (bytesA.size() == 0 || std::memcmp(bytesA.data(), bytesB.data(), bytesA.size()) == 0);
}

void CopySerializedData(Object& source, Object& destination)
{
    if (source.GetType() != destination.GetType())
    {
        ErrorString(kSourceAndDestinationTypesMismatchMessage);
        return;
    }
    if (source.IsScriptComponent())
    {
        TypeTree sourceTree(kMemTempAlloc);
        TypeTree destinationTree(kMemTempAlloc);
        BuildObjectTypeTree(source, sourceTree, kSerializeIgnoreHierarchyLinks);
        BuildObjectTypeTree(destination, destinationTree, kSerializeIgnoreHierarchyLinks);
        if (!TypeTreeLayoutsEqual(sourceTree.Root(), destinationTree.Root()))
        {
            ErrorString(kSourceAndDestinationTypesMismatchMessage);
            return;
        }
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, kSerializeIgnoreHierarchyLinks);
    ReadObjectFromBytes(destination, bytes, kSerializeIgnoreHierarchyLinks);
    destination.CheckConsistency();
    destination.AwakeFromLoad(0);
}

void CopySerializedDataIfDifferent(Object& source, Object& destination)
{
    if (ObjectsHaveEqualSerializedData(source, destination))
        return;
    CopySerializedData(source, destination);
}

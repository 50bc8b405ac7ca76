// The contract between the serialization back ends and the field-visiting `Serialize` of every class: the
// option word (`SerializeFlags`), the per-field meta flags, the common type names and `StreamingInfo`.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

enum SerializeFlags : uint32_t
{
    kSerializeNone = 0,
    // Object references travel as file references (m_FileID, m_PathID) through the serialized-object manager.
    kSerializeForFile = 0x1,
    kSerializeIgnoreUnnumberedFields = 0x20,
    kSerializeFileOpened = 0x100,
    kSerializeSwapEndianness = 0x200,
    kSerializeBuildTypeTreeOnly = 0x2000,
    kSerializeIgnoreHierarchyLinks = 0x4000,
    kSerializeLoadThroughManager = 0x800000,
    kSerializeBuiltinResources = 0x1000000,
    kSerializeSkipOptionalTables = 0x2000000
};

enum FieldMetaFlags : uint32_t
{
    kFieldNoMeta = 0,
    kFieldHideInEditor = 0x1,
    kFieldUnnumbered = 0x1000,
    kFieldAlignBytes = 0x4000,
    kFieldAnyChildUsesAlignBytes = 0x8000,
    kFieldFollowReference = 0x40
};

// A reference to data in a side file.
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    CoreString path;
};

// The smallest number of stream bytes one element of T takes; a reader refuses a stored count that the bytes
// left cannot hold, before allocating anything.
template <class T, class Enable = void>
struct SerializedMinimumSize
{
    static constexpr uint32_t value = 1;
};

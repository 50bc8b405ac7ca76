// Storage and insertion of shader property table entries.
#include "Runtime/Shaders/ShaderPropertyTable.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kPropertyArraySizeCappedMessage = "Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).";

int GetShaderPropertyElementSize(int type)
{
    static const int kSizes[kShaderPropTypeCount] = {4, 16, 64, 36, 4};
    return (type >= 0 && type < kShaderPropTypeCount) ? kSizes[type] : 0;
}

ShaderPropertyTable::ShaderPropertyTable(MemoryLabel label)
    : m_Label(label), m_Bounds{0, 0, 0, 0, 0, 0}, m_Names(nullptr), m_Descriptors(nullptr), m_EntryCapacity(0),
      m_Values(nullptr), m_ValueSize(0), m_ValueCapacity(0)
{
}

ShaderPropertyTable::~ShaderPropertyTable()
{
    FreeWithLabel(m_Names, m_Label);
    FreeWithLabel(m_Descriptors, m_Label);
    FreeWithLabel(m_Values, m_Label);
}

int ShaderPropertyTable::FindInSection(FastPropertyName name, int type) const
{
    if (GetEntryCount() == 0 || type < 0 || type >= kShaderPropTypeCount)
        return -1;
    for (int i = m_Bounds[type]; i < m_Bounds[type + 1]; ++i)
        if (m_Names[i] == name)
            return i;
    return -1;
}

bool ShaderPropertyTable::Reserve(int entries, uint32_t valueBytes)
{
    if (entries > m_EntryCapacity)
    {
        const int capacity = entries > m_EntryCapacity * 2 ? entries : m_EntryCapacity * 2;
        m_Names = static_cast<FastPropertyName*>(
            ReallocWithLabel(m_Names, sizeof(FastPropertyName) * capacity, 4, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        m_Descriptors = static_cast<ShaderPropertyDescriptor*>(ReallocWithLabel(
            m_Descriptors, sizeof(ShaderPropertyDescriptor) * capacity, 4, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        m_EntryCapacity = capacity;
    }
    if (valueBytes > m_ValueCapacity)
    {
        // The value buffer grows to exactly what is needed.
        m_Values = static_cast<uint8_t*>(
            ReallocWithLabel(m_Values, valueBytes, 4, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        m_ValueCapacity = valueBytes;
    }
    return true;
}

int ShaderPropertyTable::InsertArrayProperty(FastPropertyName name, int type, int count)
{
    if (type < 0 || type >= kShaderPropTypeCount || count < 1 || count > kShaderPropMaxArraySize)
        return -1;
    const uint64_t newValueSize =
        static_cast<uint64_t>(m_ValueSize) + static_cast<uint64_t>(count) * GetShaderPropertyElementSize(type);
    // Offsets are 20-bit: an entry whose first byte would lie at 1 MiB or beyond cannot be described.
    if (m_ValueSize > kShaderPropOffsetMask || newValueSize > kShaderPropOffsetMask + 1u)
        return -1;
    const int entryCount = GetEntryCount();
    Reserve(entryCount + 1, static_cast<uint32_t>(newValueSize));
    const int p = m_Bounds[type + 1];
    for (int k = type + 1; k <= kShaderPropTypeCount; ++k)
        ++m_Bounds[k];
    std::memmove(m_Names + p + 1, m_Names + p, sizeof(FastPropertyName) * (entryCount - p));
    std::memmove(m_Descriptors + p + 1, m_Descriptors + p, sizeof(ShaderPropertyDescriptor) * (entryCount - p));
    m_Names[p] = name;
    m_Descriptors[p] = m_ValueSize | (static_cast<uint32_t>(count) << kShaderPropCountShift);
    m_ValueSize = static_cast<uint32_t>(newValueSize);
    return p;
}

namespace
{
int CapArraySize(FastPropertyName name, int count)
{
    if (count <= kShaderPropMaxArraySize)
        return count;
    char message[256];
    std::snprintf(message, sizeof(message), kPropertyArraySizeCappedMessage, name.GetName(), kShaderPropMaxArraySize,
                  kShaderPropMaxArraySize);
    WarningString(message);
    return kShaderPropMaxArraySize;
}
} // namespace

int ShaderPropertyTable::FindOrInsertVectorArray(FastPropertyName name, int count)
{
    if (count <= 0)
        return -1;
    const int existing = FindInSection(name, kShaderPropVector);
    if (existing >= 0)
        return existing;
    return InsertArrayProperty(name, kShaderPropVector, CapArraySize(name, count));
}

void ShaderPropertyTable::RemoveEntry(int index)
{
    // The entry's value bytes stay behind unused; they go with the next copy of the table.
    const int entryCount = GetEntryCount();
    std::memmove(m_Names + index, m_Names + index + 1, sizeof(FastPropertyName) * (entryCount - index - 1));
    std::memmove(m_Descriptors + index, m_Descriptors + index + 1,
                 sizeof(ShaderPropertyDescriptor) * (entryCount - index - 1));
    for (int k = 1; k <= kShaderPropTypeCount; ++k)
        if (m_Bounds[k] > index)
            --m_Bounds[k];
}

int ShaderPropertyTable::SetArrayProperty(FastPropertyName name, int type, const void* data, int count)
{
    if (count <= 0 || type < 0 || type >= kShaderPropTypeCount)
        return -1;
    count = CapArraySize(name, count);
    int index = FindInSection(name, type);
    if (index >= 0 && GetArraySize(index) != count)
    {
        RemoveEntry(index);
        index = -1;
    }
    if (index < 0)
        index = InsertArrayProperty(name, type, count);
    if (index < 0)
        return -1;
    if (data != nullptr)
        std::memcpy(m_Values + GetDescriptorOffset(m_Descriptors[index]), data,
                    static_cast<size_t>(count) * GetShaderPropertyElementSize(type));
    return index;
}

void ShaderPropertyTable::CopyFrom(const ShaderPropertyTable& other)
{
    if (&other == this)
        return;
    const int entries = other.GetEntryCount();
    Reserve(entries, other.m_ValueSize);
    if (entries > 0)
    {
        std::memcpy(m_Names, other.m_Names, sizeof(FastPropertyName) * entries);
        std::memcpy(m_Descriptors, other.m_Descriptors, sizeof(ShaderPropertyDescriptor) * entries);
    }
    if (other.m_ValueSize > 0)
        std::memcpy(m_Values, other.m_Values, other.m_ValueSize);
    std::memcpy(m_Bounds, other.m_Bounds, sizeof(m_Bounds));
    m_ValueSize = other.m_ValueSize;
}

Vector4f* ShaderPropertyTable::GetVectorArray(int index)
{
    return reinterpret_cast<Vector4f*>(m_Values + GetDescriptorOffset(m_Descriptors[index]));
}

const Vector4f* ShaderPropertyTable::GetVectorArray(int index) const
{
    return reinterpret_cast<const Vector4f*>(m_Values + GetDescriptorOffset(m_Descriptors[index]));
}

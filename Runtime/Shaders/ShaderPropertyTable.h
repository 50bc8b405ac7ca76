// ShaderPropertyTable: named shader property values in three flat arrays (names, descriptors, value bytes),
// sections in the fixed order float, vector, matrix, texture, buffer. This holds the storage, the section
// bounds, array insertion, array values and whole-table copies; the typed setters, hashing and the packed
// image come with the material code.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"

enum ShaderPropertyType : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropTypeCount = 5
};

// Bits 0-19: byte offset of the first element; 20-29: element count; 30: gamma flag; 31: companion mark.
typedef uint32_t ShaderPropertyDescriptor;
inline constexpr uint32_t kShaderPropOffsetMask = 0xFFFFF;
inline constexpr int kShaderPropCountShift = 20;
inline constexpr uint32_t kShaderPropCountMask = 0x3FF;
inline constexpr int kShaderPropMaxArraySize = 1023;

inline uint32_t GetDescriptorOffset(ShaderPropertyDescriptor d) { return d & kShaderPropOffsetMask; }
inline int GetDescriptorArraySize(ShaderPropertyDescriptor d)
{
    return static_cast<int>((d >> kShaderPropCountShift) & kShaderPropCountMask);
}

int GetShaderPropertyElementSize(int type);

// The 36-byte value of a texture entry: the device texture, its dimension code and its sampling facts.
struct TexturePropertyValue
{
    uint32_t textureID; // 0: no texture set
    int32_t dimension;
    uint8_t multisampled;
    uint8_t padding[3];
    float texelSize[4];
    int32_t defaultTexture; // built-in texture index used when the texture is missing, -1 none
    int32_t reserved;
};
static_assert(sizeof(TexturePropertyValue) == 36, "texture entries are 36 bytes in the value array");

extern const char* const kPropertyArraySizeCappedMessage; // "Property (%s) exceeds maximum ..."

class ShaderPropertyTable
{
public:
    explicit ShaderPropertyTable(MemoryLabel label);
    ~ShaderPropertyTable();
    ShaderPropertyTable(const ShaderPropertyTable&) = delete;
    ShaderPropertyTable& operator=(const ShaderPropertyTable&) = delete;

    int GetEntryCount() const { return m_Bounds[kShaderPropTypeCount]; }
    // Entries of section type occupy [GetSectionBegin(type), GetSectionEnd(type)).
    int GetSectionBegin(int type) const { return m_Bounds[type]; }
    int GetSectionEnd(int type) const { return m_Bounds[type + 1]; }
    const FastPropertyName* GetNames() const { return m_Names; }
    const ShaderPropertyDescriptor* GetDescriptors() const { return m_Descriptors; }
    uint8_t* GetValueBuffer() { return m_Values; }
    const uint8_t* GetValueBuffer() const { return m_Values; }
    uint32_t GetValueBufferSize() const { return m_ValueSize; }

    // Index of the name in the section, or -1 (the table holds it at most once per section).
    int FindInSection(FastPropertyName name, int type) const;
    // Appends an entry of count elements at the end of its section, later sections shifting up by one index;
    // the value bytes are appended uninitialised. -1 when the value buffer would pass its 20-bit offsets.
    int InsertArrayProperty(FastPropertyName name, int type, int count);
    // -1 for count 0 (or negative); an existing vector entry of that name; else a new vector array of count
    // elements, count capped at 1023 with a warning.
    int FindOrInsertVectorArray(FastPropertyName name, int count);

    // Sets an array property to `count` elements of `data` (count capped at 1023 with a warning): an entry of
    // that name and size is overwritten, one of another size is replaced. The entry's index, or -1 (count 0,
    // or a value buffer that would pass its offsets).
    int SetArrayProperty(FastPropertyName name, int type, const void* data, int count);
    // Room for this many entries and value bytes in all, so that the adds that follow do not grow the table.
    void ReserveProperties(int entries, uint32_t valueBytes) { Reserve(entries, valueBytes); }
    // Everything of `other` in place of this table's entries.
    void CopyFrom(const ShaderPropertyTable& other);
    const uint8_t* GetValue(int index) const { return m_Values + GetDescriptorOffset(m_Descriptors[index]); }

    Vector4f* GetVectorArray(int index);
    const Vector4f* GetVectorArray(int index) const;
    int GetArraySize(int index) const { return GetDescriptorArraySize(m_Descriptors[index]); }

private:
    bool Reserve(int entries, uint32_t valueBytes);
    void RemoveEntry(int index);

    MemoryLabel m_Label;
    int32_t m_Bounds[kShaderPropTypeCount + 1];
    FastPropertyName* m_Names;
    ShaderPropertyDescriptor* m_Descriptors;
    int m_EntryCapacity;
    uint8_t* m_Values;
    uint32_t m_ValueSize;
    uint32_t m_ValueCapacity;
};

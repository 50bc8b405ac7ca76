// ShaderPropertyTable: named shader property values in three flat arrays (names, descriptors, value bytes),
// sections in the fixed order float, vector, matrix, texture, buffer. Built for linear scans over few entries
// and cheap copies: values never move once written, two content hashes compare tables without their bytes,
// and a packed image lets another thread read a copy in place. Materials, property blocks, command buffers,
// the global shader state and render loops keep their values in one.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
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
inline constexpr uint32_t kShaderPropGammaFlag = 1u << 30;
inline constexpr uint32_t kShaderPropCompanionFlag = 1u << 31;
// All value bytes lie below 1 MiB: the 20-bit offsets cannot address more.
inline constexpr uint32_t kShaderPropMaxValueBytes = kShaderPropOffsetMask + 1;

// Setter flags: the value is a colour given in gamma space; the caller guarantees the name is absent.
enum ShaderPropertyFlags : uint32_t
{
    kShaderPropFlagGamma = 1,
    kShaderPropFlagNoSearch = 2
};

inline uint32_t GetDescriptorOffset(ShaderPropertyDescriptor d) { return d & kShaderPropOffsetMask; }
inline int GetDescriptorArraySize(ShaderPropertyDescriptor d)
{
    return static_cast<int>((d >> kShaderPropCountShift) & kShaderPropCountMask);
}
inline bool IsDescriptorGamma(ShaderPropertyDescriptor d) { return (d & kShaderPropGammaFlag) != 0; }

int GetShaderPropertyElementSize(int type);
static_assert(sizeof(FastPropertyName) == 4, "names are scanned as packed 32-bit ids");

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

extern const char* const kPropertyArraySizeCappedMessage;    // "Property (%s) exceeds maximum allowed array size ..."
extern const char* const kPropertyArrayPreviousSizeMessage;  // "Property (%s) exceeds previous array size ..."
extern const char* const kPropertyArrayNegativeSizeMessage;  // a negative count is refused
extern const char* const kPropertyTableFullMessage;          // an append past the 20-bit offsets is refused

// The seed of the table hashes (names first, then descriptors, then values, each seeding the next).
inline constexpr uint32_t kShaderPropertyTableHashSeed = 0x8F37154B;

// The active colour space the colour conversions of the table follow: 1 is linear, anything else gamma. The
// player installs its settings' query at start-up; until then (and in tools) tables work in gamma space.
typedef int32_t (*ShaderColorSpaceQuery)();
void SetShaderColorSpaceQuery(ShaderColorSpaceQuery query);
bool IsShaderColorSpaceLinear();

// One record of a batch's pending list (see ShaderPropertyBatch.h).
struct PendingShaderProperty
{
    ShaderPropertyType type;
    FastPropertyName name;
    ShaderPropertyDescriptor descriptor;
};

class ShaderPropertyTable
{
public:
    explicit ShaderPropertyTable(MemoryLabel label);
    // A copy under another label: exactly the source's sizes, bounds, hashes and flag.
    ShaderPropertyTable(MemoryLabel label, const ShaderPropertyTable& source);
    ShaderPropertyTable(const ShaderPropertyTable& source) : ShaderPropertyTable(source.m_Label, source) {}
    // Copies bounds, entries, values, hashes and the flag; the label and reference count stay.
    ShaderPropertyTable& operator=(const ShaderPropertyTable& source);
    virtual ~ShaderPropertyTable();
    virtual int GetExtraPropertyCount() const { return 0; }

    // Shared tables: one reference after construction; the last Release destroys a heap table (allocated with
    // TOLVO_NEW under the table's label).
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    static void Release(ShaderPropertyTable* table);
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    MemoryLabel GetLabel() const { return m_Label; }

    int GetEntryCount() const { return m_Bounds[kShaderPropTypeCount]; }
    // Entries of section type occupy [GetSectionBegin(type), GetSectionEnd(type)).
    int GetSectionBegin(int type) const { return m_Bounds[type]; }
    int GetSectionEnd(int type) const { return m_Bounds[type + 1]; }
    const FastPropertyName* GetNames() const { return m_Names; }
    const ShaderPropertyDescriptor* GetDescriptors() const { return m_Descriptors; }
    uint8_t* GetValueBuffer() { return m_Values; }
    const uint8_t* GetValueBuffer() const { return m_Values; }
    uint32_t GetValueBufferSize() const { return m_ValueSize; }
    int GetEntryCapacity() const { return m_EntryCapacity; }
    uint32_t GetValueCapacity() const { return m_ValueCapacity; }
    // False while the arrays point into an attached packed image.
    bool OwnsStorage() const { return m_Owned; }
    bool GetFlag() const { return m_Flag; }

    // Empties the table; keepStorage keeps the allocations (storage that is not owned is dropped either way).
    void Clear(bool keepStorage);
    // Room for this many entries (exactly, when the capacity is below it), and value bytes.
    void ReserveProperties(int entries);
    void ReserveValueBytes(uint32_t bytes);
    // Room for this many entries and value bytes in all, so that the adds that follow do not grow the table.
    void ReserveProperties(int entries, uint32_t valueBytes)
    {
        ReserveProperties(entries);
        ReserveValueBytes(valueBytes);
    }
    // Everything of `other` in place of this table's entries.
    void CopyFrom(const ShaderPropertyTable& other) { *this = other; }

    // Look-up. The index of the name in the section, or -1 (the table holds it at most once per section).
    int FindInSection(FastPropertyName name, int type) const;
    bool HasProperty(FastPropertyName name) const;
    // The name's index in the section (unless flags has kShaderPropFlagNoSearch), else a new entry of count
    // elements; -1 when the table cannot take it.
    int FindOrInsertProperty(FastPropertyName name, ShaderPropertyType type, int count, uint32_t flags);

    // Appends an entry of count (1..1023) elements at the end of its section, later sections shifting up by
    // one index; the value bytes are appended uninitialised. Refused with an error (-1, table unchanged) when
    // the value bytes would pass the 20-bit offsets.
    int InsertArrayProperty(FastPropertyName name, int type, int count);

    // Typed setters; flags as ShaderPropertyFlags.
    void SetFloat(FastPropertyName name, float value, uint32_t flags = 0);
    void SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags = 0);
    void SetVectorComponent(FastPropertyName name, int component, float value, const Vector4f& defaultValue,
                            uint32_t flags = 0);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value, uint32_t flags = 0);
    void SetBuffer(FastPropertyName name, uint32_t bufferID, uint32_t flags = 0);
    // Copies vector entry sourceIndex of another table into this one by name, with its gamma and companion marks.
    void CopyVectorFrom(const ShaderPropertyTable& source, int sourceIndex);

    // Getters; the index must be an entry of the right section. Gamma entries read back as gamma colours.
    float GetFloatAt(int index) const;
    Vector4f GetVectorAt(int index) const;
    // (0, 0, 0, 0) when absent.
    Vector4f GetVector(FastPropertyName name) const;
    const uint8_t* GetValue(int index) const { return m_Values + GetDescriptorOffset(m_Descriptors[index]); }
    int GetArraySize(int index) const { return GetDescriptorArraySize(m_Descriptors[index]); }
    Vector4f* GetVectorArray(int index) { return reinterpret_cast<Vector4f*>(m_Values + GetDescriptorOffset(m_Descriptors[index])); }
    const Vector4f* GetVectorArray(int index) const
    {
        return reinterpret_cast<const Vector4f*>(m_Values + GetDescriptorOffset(m_Descriptors[index]));
    }

    // Writes every float and vector of `from`, interpolated towards `to` by t (not clamped), into this table.
    void Lerp(const ShaderPropertyTable& from, const ShaderPropertyTable& to, float t);

    // Hashes: names, then descriptors, then values (XXH32, each seeding the next); both 0 when empty.
    void UpdateHashes();
    uint32_t GetFullHash() const { return m_FullHash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }

    // The packed image: bounds, names, descriptors, value bytes, full hash, layout hash (native order).
    uint32_t GetPackedSize() const;
    void WritePacked(void* destination) const;
    // Reads the image in place (the image must outlive that use and be 4-byte aligned); the first growth copies
    // into owned storage. An image whose bounds, sizes or descriptors do not fit is refused: false, table
    // unchanged.
    bool AttachPacked(const void* image, uint32_t size);

    // Arrays: an entry's element count is fixed when it is created; longer writes are cut to it with a warning.
    // -1 for count 0 (and for a negative count, refused with an error).
    int SetArrayProperty(FastPropertyName name, int type, const void* data, int count);
    int FindOrInsertArray(FastPropertyName name, int type, int count);
    int FindOrInsertVectorArray(FastPropertyName name, int count) { return FindOrInsertArray(name, kShaderPropVector, count); }
    void SetFloatArray(FastPropertyName name, const dynamic_array<float>& values, int count);
    void SetVectorArray(FastPropertyName name, const dynamic_array<Vector4f>& values, int count);
    void SetMatrixArray(FastPropertyName name, const dynamic_array<Matrix4x4f>& values, int count);
    int GetFloatArrayCount(FastPropertyName name) const { return GetArrayCount(name, kShaderPropFloat); }
    int GetVectorArrayCount(FastPropertyName name) const { return GetArrayCount(name, kShaderPropVector); }
    int GetMatrixArrayCount(FastPropertyName name) const { return GetArrayCount(name, kShaderPropMatrix); }
    // Views that do not own their storage; valid until the value buffer next grows or the table is cleared.
    dynamic_array<float> GetFloatArray(FastPropertyName name) { return GetArrayView<float>(name, kShaderPropFloat); }
    dynamic_array<Vector4f> GetVectorArray(FastPropertyName name) { return GetArrayView<Vector4f>(name, kShaderPropVector); }
    dynamic_array<Matrix4x4f> GetMatrixArray(FastPropertyName name)
    {
        return GetArrayView<Matrix4x4f>(name, kShaderPropMatrix);
    }
    // Copies the entry's elements into out's existing elements (as many as out holds); nothing when absent.
    void ExtractFloatArray(FastPropertyName name, dynamic_array<float>& out) const { ExtractArray(name, kShaderPropFloat, out); }
    void ExtractVectorArray(FastPropertyName name, dynamic_array<Vector4f>& out) const
    {
        ExtractArray(name, kShaderPropVector, out);
    }
    void ExtractMatrixArray(FastPropertyName name, dynamic_array<Matrix4x4f>& out) const
    {
        ExtractArray(name, kShaderPropMatrix, out);
    }

    // Batches (ShaderPropertyBatch.h): value bytes appended for a pending entry, and the one-pass merge.
    // -1 when the value bytes would pass the 20-bit offsets.
    int64_t AppendPendingValue(FastPropertyName name, int type);
    // Records of types 0..2 only (the batch refuses others).
    void MergePending(const PendingShaderProperty* records, int count);

private:
    bool CanAppendValueBytes(FastPropertyName name, uint64_t bytes) const;
    void GrowEntries(int needed, bool exact);
    void GrowValues(uint32_t needed);
    void FreeStorage();
    void CopyStorageFrom(const ShaderPropertyTable& source, bool exact);
    int FindOrAppend(FastPropertyName name, int type, uint32_t flags);
    void MarkGamma(int index, uint32_t flags);
    int GetArrayCount(FastPropertyName name, int type) const;
    template <class T>
    dynamic_array<T> GetArrayView(FastPropertyName name, int type);
    template <class T>
    void ExtractArray(FastPropertyName name, int type, dynamic_array<T>& out) const;

    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
    int32_t m_Bounds[kShaderPropTypeCount + 1];
    FastPropertyName* m_Names;
    ShaderPropertyDescriptor* m_Descriptors;
    int m_EntryCapacity;
    uint8_t* m_Values;
    uint32_t m_ValueSize;
    uint32_t m_ValueCapacity;
    uint32_t m_FullHash;
    uint32_t m_LayoutHash;
    bool m_Owned;
    bool m_Flag;
};

template <class T>
dynamic_array<T> ShaderPropertyTable::GetArrayView(FastPropertyName name, int type)
{
    dynamic_array<T> view(kMemDynamicArray);
    const int index = FindInSection(name, type);
    view.assign_external(index < 0 ? nullptr : reinterpret_cast<T*>(m_Values + GetDescriptorOffset(m_Descriptors[index])),
                         index < 0 ? 0 : static_cast<uint32_t>(GetArraySize(index)));
    return view;
}

template <class T>
void ShaderPropertyTable::ExtractArray(FastPropertyName name, int type, dynamic_array<T>& out) const
{
    const int index = FindInSection(name, type);
    if (index < 0)
        return;
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(GetArraySize(index)), out.size());
    if (count != 0)
        std::memcpy(static_cast<void*>(out.data()), m_Values + GetDescriptorOffset(m_Descriptors[index]), count * sizeof(T));
}

inline int ShaderPropertyTable::FindInSection(FastPropertyName name, int type) const
{
    if (GetEntryCount() == 0 || type < 0 || type >= kShaderPropTypeCount)
        return -1;
    // Sixteen, then four ids per compare: one exit branch per block instead of one per entry, so the
    // position of the match costs no misprediction within a block.
    const __m128i key = _mm_set1_epi32(name.index);
    int i = m_Bounds[type];
    const int end = m_Bounds[type + 1];
    const __m128i* ids = reinterpret_cast<const __m128i*>(m_Names + i);
    for (; i + 16 <= end; i += 16, ids += 4)
    {
        const __m128i low = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(ids), key),
                                            _mm_cmpeq_epi32(_mm_loadu_si128(ids + 1), key));
        const __m128i high = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(ids + 2), key),
                                             _mm_cmpeq_epi32(_mm_loadu_si128(ids + 3), key));
        const int hits = _mm_movemask_epi8(_mm_packs_epi16(low, high));
        if (hits != 0)
            return i + __builtin_ctz(static_cast<unsigned>(hits));
    }
    for (; i + 4 <= end; i += 4, ++ids)
    {
        const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(ids), key)));
        if (hits != 0)
            return i + __builtin_ctz(static_cast<unsigned>(hits));
    }
    for (; i < end; ++i)
        if (m_Names[i] == name)
            return i;
    return -1;
}

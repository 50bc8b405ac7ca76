// Storage, setters, colour handling, copies, hashing and the packed image of shader property tables.
#include "Runtime/Shaders/ShaderPropertyTable.h"

#include <algorithm>
#include <cstring>

#include <xxhash.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kPropertyArraySizeCappedMessage = "Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).";
const char* const kPropertyArrayPreviousSizeMessage =
    "Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.";
const char* const kPropertyArrayNegativeSizeMessage = "Property (%s) array size (%d) is negative. Nothing is written.";
const char* const kPropertyTableFullMessage =
    "Property (%s) does not fit the property table: %u value bytes would pass the limit of %u.";

namespace
{
std::atomic<ShaderColorSpaceQuery> s_ColorSpaceQuery{nullptr};

void ReportWithName(const char* format, FastPropertyName name, int a, int b)
{
    // The name comes from data: it is an argument, never the format.
    const CoreString message = Format(format, name.GetName(), a, b);
    WarningString(message.c_str());
}

// The three growth copies the table makes: names and descriptors by the entry count, values by bytes.
template <class T>
T* Reallocate(T* data, bool owned, size_t used, size_t capacity, MemoryLabel label)
{
    if (owned)
        return static_cast<T*>(ReallocWithLabel(data, sizeof(T) * capacity, 4, label, kAllocateOptionNone, __FILE__, __LINE__));
    T* fresh = static_cast<T*>(MallocWithLabel(sizeof(T) * capacity, 4, label, kAllocateOptionNone, __FILE__, __LINE__));
    if (used != 0)
        std::memcpy(fresh, data, sizeof(T) * used);
    return fresh;
}

float ToLinear(float v, bool linear)
{
    return linear ? GammaToLinearSpace(v) : v;
}
float ToGamma(float v, bool linear)
{
    return linear ? LinearToGammaSpace(v) : v;
}
} // namespace

void SetShaderColorSpaceQuery(ShaderColorSpaceQuery query)
{
    s_ColorSpaceQuery.store(query, std::memory_order_release);
}

bool IsShaderColorSpaceLinear()
{
    const ShaderColorSpaceQuery query = s_ColorSpaceQuery.load(std::memory_order_acquire);
    return query != nullptr && query() == 1;
}

int GetShaderPropertyElementSize(int type)
{
    static const int kSizes[kShaderPropTypeCount] = {4, 16, 64, 36, 4};
    return (type >= 0 && type < kShaderPropTypeCount) ? kSizes[type] : 0;
}

ShaderPropertyTable::ShaderPropertyTable(MemoryLabel label)
    : m_Label(label), m_Bounds{0, 0, 0, 0, 0, 0}, m_Names(nullptr), m_Descriptors(nullptr), m_EntryCapacity(0),
      m_Values(nullptr), m_ValueSize(0), m_ValueCapacity(0), m_FullHash(0), m_LayoutHash(0), m_Owned(true), m_Flag(true)
{
}

ShaderPropertyTable::ShaderPropertyTable(MemoryLabel label, const ShaderPropertyTable& source)
    : ShaderPropertyTable(label)
{
    CopyStorageFrom(source, true);
}

ShaderPropertyTable& ShaderPropertyTable::operator=(const ShaderPropertyTable& source)
{
    if (&source != this)
        CopyStorageFrom(source, true);
    return *this;
}

ShaderPropertyTable::~ShaderPropertyTable()
{
    FreeStorage();
}

void ShaderPropertyTable::Release(ShaderPropertyTable* table)
{
    if (table == nullptr)
        return;
    if (table->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVO_DELETE(table, table->m_Label);
}

void ShaderPropertyTable::FreeStorage()
{
    if (m_Owned)
    {
        FreeWithLabel(m_Names, m_Label);
        FreeWithLabel(m_Descriptors, m_Label);
        FreeWithLabel(m_Values, m_Label);
    }
    m_Names = nullptr;
    m_Descriptors = nullptr;
    m_Values = nullptr;
    m_EntryCapacity = 0;
    m_ValueCapacity = 0;
    m_Owned = true;
}

void ShaderPropertyTable::CopyStorageFrom(const ShaderPropertyTable& source, bool exact)
{
    const int entries = source.GetEntryCount();
    // Nothing of this table's contents is needed: an unowned or short array is replaced, not copied.
    if (!m_Owned)
        FreeStorage();
    if (entries > m_EntryCapacity)
    {
        m_EntryCapacity = 0;
        m_Bounds[kShaderPropTypeCount] = 0;
        GrowEntries(entries, exact);
    }
    if (source.m_ValueSize > m_ValueCapacity)
    {
        m_ValueSize = 0;
        GrowValues(source.m_ValueSize);
    }
    if (entries > 0)
    {
        std::memcpy(m_Names, source.m_Names, sizeof(FastPropertyName) * entries);
        std::memcpy(m_Descriptors, source.m_Descriptors, sizeof(ShaderPropertyDescriptor) * entries);
    }
    if (source.m_ValueSize > 0)
        std::memcpy(m_Values, source.m_Values, source.m_ValueSize);
    std::memcpy(m_Bounds, source.m_Bounds, sizeof(m_Bounds));
    m_ValueSize = source.m_ValueSize;
    m_FullHash = source.m_FullHash;
    m_LayoutHash = source.m_LayoutHash;
    m_Flag = source.m_Flag;
}

void ShaderPropertyTable::GrowEntries(int needed, bool exact)
{
    if (needed <= m_EntryCapacity && m_Owned)
        return;
    const int capacity = exact ? needed : std::max(needed, m_EntryCapacity * 2);
    const size_t used = static_cast<size_t>(GetEntryCount());
    if (!m_Owned)
    {
        // Copying out of an attached image: the values move to owned storage as well.
        uint8_t* values = Reallocate(m_Values, false, m_ValueSize, std::max<uint32_t>(m_ValueSize, 1), m_Label);
        m_Values = values;
        m_ValueCapacity = std::max<uint32_t>(m_ValueSize, 1);
    }
    m_Names = Reallocate(m_Names, m_Owned, used, static_cast<size_t>(capacity), m_Label);
    m_Descriptors = Reallocate(m_Descriptors, m_Owned, used, static_cast<size_t>(capacity), m_Label);
    m_EntryCapacity = capacity;
    m_Owned = true;
}

void ShaderPropertyTable::GrowValues(uint32_t needed)
{
    if (!m_Owned)
        GrowEntries(std::max(GetEntryCount(), 1), true);
    if (needed <= m_ValueCapacity)
        return;
    // The value buffer grows to exactly what is needed; bulk builders reserve first.
    m_Values = Reallocate(m_Values, true, m_ValueSize, needed, m_Label);
    m_ValueCapacity = needed;
}

void ShaderPropertyTable::Clear(bool keepStorage)
{
    for (int32_t& bound : m_Bounds)
        bound = 0;
    m_ValueSize = 0;
    m_FullHash = 0;
    m_LayoutHash = 0;
    if (!keepStorage || !m_Owned)
        FreeStorage();
}

void ShaderPropertyTable::ReserveProperties(int entries)
{
    if (entries > m_EntryCapacity || (!m_Owned && entries > 0))
        GrowEntries(std::max(entries, GetEntryCount()), true);
}

void ShaderPropertyTable::ReserveValueBytes(uint32_t bytes)
{
    if (bytes > m_ValueCapacity || (!m_Owned && bytes > 0))
        GrowValues(std::max(bytes, m_ValueSize));
}

bool ShaderPropertyTable::HasProperty(FastPropertyName name) const
{
    for (int i = 0; i < GetEntryCount(); ++i)
        if (m_Names[i] == name)
            return true;
    return false;
}

bool ShaderPropertyTable::CanAppendValueBytes(FastPropertyName name, uint64_t bytes) const
{
    // Offsets are 20-bit: past 1 MiB a descriptor could not address the bytes.
    const uint64_t total = static_cast<uint64_t>(m_ValueSize) + bytes;
    if (total <= kShaderPropMaxValueBytes)
        return true;
    const CoreString message = Format(kPropertyTableFullMessage, name.GetName(), static_cast<unsigned>(total),
                                      static_cast<unsigned>(kShaderPropMaxValueBytes));
    ErrorString(message.c_str());
    return false;
}

int ShaderPropertyTable::InsertArrayProperty(FastPropertyName name, int type, int count)
{
    // A count beyond 10 bits would spill into the gamma bit of the descriptor.
    if (type < 0 || type >= kShaderPropTypeCount || count < 1 || count > kShaderPropMaxArraySize)
        return -1;
    const uint64_t bytes = static_cast<uint64_t>(count) * GetShaderPropertyElementSize(type);
    if (!CanAppendValueBytes(name, bytes))
        return -1;
    const int entryCount = GetEntryCount();
    GrowEntries(entryCount + 1, false);
    GrowValues(m_ValueSize + static_cast<uint32_t>(bytes));
    const int p = m_Bounds[type + 1];
    for (int k = type + 1; k <= kShaderPropTypeCount; ++k)
        ++m_Bounds[k];
    std::memmove(m_Names + p + 1, m_Names + p, sizeof(FastPropertyName) * (entryCount - p));
    std::memmove(m_Descriptors + p + 1, m_Descriptors + p, sizeof(ShaderPropertyDescriptor) * (entryCount - p));
    m_Names[p] = name;
    m_Descriptors[p] = m_ValueSize | (static_cast<uint32_t>(count) << kShaderPropCountShift);
    m_ValueSize += static_cast<uint32_t>(bytes);
    return p;
}

int ShaderPropertyTable::FindOrInsertProperty(FastPropertyName name, ShaderPropertyType type, int count, uint32_t flags)
{
    if ((flags & kShaderPropFlagNoSearch) == 0)
    {
        const int found = FindInSection(name, type);
        if (found >= 0)
            return found;
    }
    return InsertArrayProperty(name, type, count);
}

int ShaderPropertyTable::FindOrAppend(FastPropertyName name, int type, uint32_t flags)
{
    return FindOrInsertProperty(name, static_cast<ShaderPropertyType>(type), 1, flags);
}

void ShaderPropertyTable::MarkGamma(int index, uint32_t flags)
{
    if ((flags & kShaderPropFlagGamma) != 0)
        m_Descriptors[index] |= kShaderPropGammaFlag;
}

void ShaderPropertyTable::SetFloat(FastPropertyName name, float value, uint32_t flags)
{
    const int index = FindOrAppend(name, kShaderPropFloat, flags);
    if (index < 0)
        return;
    MarkGamma(index, flags);
    if (IsDescriptorGamma(m_Descriptors[index]))
        value = ToLinear(value, IsShaderColorSpaceLinear());
    std::memcpy(m_Values + GetDescriptorOffset(m_Descriptors[index]), &value, sizeof(float));
}

void ShaderPropertyTable::SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags)
{
    const int index = FindOrAppend(name, kShaderPropVector, flags);
    if (index < 0)
        return;
    MarkGamma(index, flags);
    Vector4f stored = value;
    if (IsDescriptorGamma(m_Descriptors[index]))
    {
        const bool linear = IsShaderColorSpaceLinear();
        stored = Vector4f(ToLinear(value.x, linear), ToLinear(value.y, linear), ToLinear(value.z, linear), value.w);
    }
    std::memcpy(m_Values + GetDescriptorOffset(m_Descriptors[index]), &stored, sizeof(Vector4f));
}

void ShaderPropertyTable::SetVectorComponent(FastPropertyName name, int component, float value,
                                             const Vector4f& defaultValue, uint32_t flags)
{
    if (component < 0 || component > 3)
        return;
    const bool linear = IsShaderColorSpaceLinear();
    Vector4f working;
    int index = FindInSection(name, kShaderPropVector);
    if (index >= 0)
        std::memcpy(&working, GetValue(index), sizeof(Vector4f));
    else
    {
        working = defaultValue;
        if ((flags & kShaderPropFlagGamma) != 0 && component != 3)
            working = Vector4f(ToLinear(working.x, linear), ToLinear(working.y, linear), ToLinear(working.z, linear),
                               working.w);
    }
    if ((flags & kShaderPropFlagNoSearch) != 0 || index < 0)
        index = FindOrAppend(name, kShaderPropVector, flags);
    if (index < 0)
        return;
    MarkGamma(index, flags);
    if (IsDescriptorGamma(m_Descriptors[index]) && component != 3)
        value = ToLinear(value, linear);
    (&working.x)[component] = value;
    std::memcpy(m_Values + GetDescriptorOffset(m_Descriptors[index]), &working, sizeof(Vector4f));
}

void ShaderPropertyTable::SetMatrix(FastPropertyName name, const Matrix4x4f& value, uint32_t flags)
{
    const int index = FindOrAppend(name, kShaderPropMatrix, flags);
    if (index >= 0)
        std::memcpy(m_Values + GetDescriptorOffset(m_Descriptors[index]), &value, 64);
}

void ShaderPropertyTable::SetBuffer(FastPropertyName name, uint32_t bufferID, uint32_t flags)
{
    const int index = FindOrAppend(name, kShaderPropBuffer, flags);
    if (index >= 0)
        std::memcpy(m_Values + GetDescriptorOffset(m_Descriptors[index]), &bufferID, 4);
}

void ShaderPropertyTable::CopyVectorFrom(const ShaderPropertyTable& source, int sourceIndex)
{
    const FastPropertyName name = source.m_Names[sourceIndex];
    const ShaderPropertyDescriptor sourceDescriptor = source.m_Descriptors[sourceIndex];
    Vector4f value;
    std::memcpy(&value, source.GetValue(sourceIndex), sizeof(Vector4f));
    const int index = FindOrAppend(name, kShaderPropVector, 0);
    if (index < 0)
        return;
    if (IsDescriptorGamma(m_Descriptors[index]))
    {
        const bool linear = IsShaderColorSpaceLinear();
        value = Vector4f(ToLinear(value.x, linear), ToLinear(value.y, linear), ToLinear(value.z, linear), value.w);
    }
    std::memcpy(m_Values + GetDescriptorOffset(m_Descriptors[index]), &value, sizeof(Vector4f));
    m_Descriptors[index] |= sourceDescriptor & (kShaderPropGammaFlag | kShaderPropCompanionFlag);
}

float ShaderPropertyTable::GetFloatAt(int index) const
{
    float value;
    std::memcpy(&value, GetValue(index), sizeof(float));
    return IsDescriptorGamma(m_Descriptors[index]) ? ToGamma(value, IsShaderColorSpaceLinear()) : value;
}

Vector4f ShaderPropertyTable::GetVectorAt(int index) const
{
    Vector4f value;
    std::memcpy(&value, GetValue(index), sizeof(Vector4f));
    if (!IsDescriptorGamma(m_Descriptors[index]))
        return value;
    const bool linear = IsShaderColorSpaceLinear();
    return Vector4f(ToGamma(value.x, linear), ToGamma(value.y, linear), ToGamma(value.z, linear), value.w);
}

Vector4f ShaderPropertyTable::GetVector(FastPropertyName name) const
{
    const int index = FindInSection(name, kShaderPropVector);
    return index >= 0 ? GetVectorAt(index) : Vector4f(0, 0, 0, 0);
}

void ShaderPropertyTable::Lerp(const ShaderPropertyTable& from, const ShaderPropertyTable& to, float t)
{
    const float u = 1.0f - t;
    const bool linear = IsShaderColorSpaceLinear();
    // Interpolation runs on the stored (linear) values; gamma entries go back as gamma colours, so the setters
    // linearise them again. Names are read before each set: this table may be `from` or `to` itself.
    for (int i = from.m_Bounds[kShaderPropFloat]; i < from.m_Bounds[kShaderPropFloat + 1]; ++i)
    {
        const FastPropertyName name = from.m_Names[i];
        const int j = to.FindInSection(name, kShaderPropFloat);
        float vt = 0.0f, vf = 0.0f;
        if (j >= 0)
            std::memcpy(&vt, to.GetValue(j), sizeof(float));
        std::memcpy(&vf, from.GetValue(i), sizeof(float));
        float v = vt * t + u * vf;
        if (IsDescriptorGamma(from.m_Descriptors[i]))
            SetFloat(name, ToGamma(v, linear), kShaderPropFlagGamma);
        else
            SetFloat(name, v, 0);
    }
    for (int i = from.m_Bounds[kShaderPropVector]; i < from.m_Bounds[kShaderPropVector + 1]; ++i)
    {
        const FastPropertyName name = from.m_Names[i];
        const int j = to.FindInSection(name, kShaderPropVector);
        Vector4f vt(0, 0, 0, 0), vf;
        if (j >= 0)
            std::memcpy(&vt, to.GetValue(j), sizeof(Vector4f));
        std::memcpy(&vf, from.GetValue(i), sizeof(Vector4f));
        Vector4f v(vf.x * u + vt.x * t, vf.y * u + vt.y * t, vf.z * u + vt.z * t, vf.w * u + vt.w * t);
        if (IsDescriptorGamma(from.m_Descriptors[i]))
            SetVector(name, Vector4f(ToGamma(v.x, linear), ToGamma(v.y, linear), ToGamma(v.z, linear), v.w),
                      kShaderPropFlagGamma);
        else
            SetVector(name, v, 0);
    }
}

void ShaderPropertyTable::UpdateHashes()
{
    const int entries = GetEntryCount();
    if (entries == 0)
    {
        m_FullHash = 0;
        m_LayoutHash = 0;
        return;
    }
    const uint32_t names = XXH32(m_Names, sizeof(FastPropertyName) * entries, kShaderPropertyTableHashSeed);
    m_LayoutHash = XXH32(m_Descriptors, sizeof(ShaderPropertyDescriptor) * entries, names);
    m_FullHash = XXH32(m_Values, m_ValueSize, m_LayoutHash);
}

uint32_t ShaderPropertyTable::GetPackedSize() const
{
    return 24 + 8 * static_cast<uint32_t>(GetEntryCount()) + m_ValueSize + 8;
}

void ShaderPropertyTable::WritePacked(void* destination) const
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t entryBytes = 4 * static_cast<size_t>(GetEntryCount());
    std::memcpy(out, m_Bounds, sizeof(m_Bounds));
    out += sizeof(m_Bounds);
    if (entryBytes != 0)
    {
        std::memcpy(out, m_Names, entryBytes);
        std::memcpy(out + entryBytes, m_Descriptors, entryBytes);
    }
    out += 2 * entryBytes;
    if (m_ValueSize != 0)
        std::memcpy(out, m_Values, m_ValueSize);
    out += m_ValueSize;
    std::memcpy(out, &m_FullHash, 4);
    std::memcpy(out + 4, &m_LayoutHash, 4);
}

bool ShaderPropertyTable::AttachPacked(const void* image, uint32_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(image);
    if (in == nullptr || size < 32 || reinterpret_cast<uintptr_t>(in) % 4 != 0)
        return false;
    int32_t bounds[kShaderPropTypeCount + 1];
    std::memcpy(bounds, in, sizeof(bounds));
    if (bounds[0] != 0)
        return false;
    for (int k = 0; k < kShaderPropTypeCount; ++k)
        if (bounds[k + 1] < bounds[k])
            return false;
    const uint64_t entries = static_cast<uint64_t>(bounds[kShaderPropTypeCount]);
    if (32 + 8 * entries > size || size - 32 - 8 * entries > kShaderPropMaxValueBytes)
        return false;
    const uint32_t valueSize = static_cast<uint32_t>(size - 32 - 8 * entries);
    const uint8_t* names = in + sizeof(bounds);
    const uint8_t* descriptors = names + 4 * entries;
    // Every entry's elements must lie inside the image's value bytes.
    for (int k = 0; k < kShaderPropTypeCount; ++k)
        for (int32_t i = bounds[k]; i < bounds[k + 1]; ++i)
        {
            ShaderPropertyDescriptor d;
            std::memcpy(&d, descriptors + 4 * static_cast<size_t>(i), 4);
            const uint64_t end = GetDescriptorOffset(d) +
                                 static_cast<uint64_t>(GetDescriptorArraySize(d)) * GetShaderPropertyElementSize(k);
            if (GetDescriptorArraySize(d) == 0 || end > valueSize)
                return false;
        }
    FreeStorage();
    std::memcpy(m_Bounds, bounds, sizeof(bounds));
    m_Names = reinterpret_cast<FastPropertyName*>(const_cast<uint8_t*>(names));
    m_Descriptors = reinterpret_cast<ShaderPropertyDescriptor*>(const_cast<uint8_t*>(descriptors));
    m_Values = const_cast<uint8_t*>(descriptors + 4 * entries);
    m_EntryCapacity = static_cast<int>(entries);
    m_ValueSize = valueSize;
    m_ValueCapacity = valueSize;
    m_Owned = false;
    std::memcpy(&m_FullHash, in + size - 8, 4);
    std::memcpy(&m_LayoutHash, in + size - 4, 4);
    return true;
}

namespace
{
// A requested element count as an array entry can hold it: capped at 1023 with a warning, or -1 for a
// negative count (a script's negative count would read as a huge unsigned one: refused, never 1023 elements).
int CheckedArrayCount(FastPropertyName name, int count)
{
    if (count < 0)
    {
        ReportWithName(kPropertyArrayNegativeSizeMessage, name, count, 0);
        return -1;
    }
    if (count > kShaderPropMaxArraySize)
    {
        ReportWithName(kPropertyArraySizeCappedMessage, name, count, kShaderPropMaxArraySize);
        return kShaderPropMaxArraySize;
    }
    return count;
}
} // namespace

int ShaderPropertyTable::SetArrayProperty(FastPropertyName name, int type, const void* data, int count)
{
    if (count == 0 || type < 0 || type >= kShaderPropTypeCount)
        return -1;
    count = CheckedArrayCount(name, count);
    if (count < 0)
        return -1;
    int index = FindInSection(name, type);
    if (index < 0)
        index = InsertArrayProperty(name, type, count);
    else if (GetArraySize(index) < count)
    {
        ReportWithName(kPropertyArrayPreviousSizeMessage, name, count, GetArraySize(index));
        count = GetArraySize(index);
    }
    if (index < 0)
        return -1;
    uint8_t* destination = m_Values + GetDescriptorOffset(m_Descriptors[index]);
    const size_t bytes = static_cast<size_t>(count) * GetShaderPropertyElementSize(type);
    if (data != nullptr)
        std::memcpy(destination, data, bytes);
    else
        std::memset(destination, 0, bytes);
    return index;
}

int ShaderPropertyTable::FindOrInsertArray(FastPropertyName name, int type, int count)
{
    if (count == 0)
        return -1;
    const int existing = FindInSection(name, type);
    if (existing >= 0)
        return existing;
    count = CheckedArrayCount(name, count);
    return count < 0 ? -1 : InsertArrayProperty(name, type, count);
}

void ShaderPropertyTable::SetFloatArray(FastPropertyName name, const dynamic_array<float>& values, int count)
{
    SetArrayProperty(name, kShaderPropFloat, values.data(), count);
}

void ShaderPropertyTable::SetVectorArray(FastPropertyName name, const dynamic_array<Vector4f>& values, int count)
{
    SetArrayProperty(name, kShaderPropVector, values.data(), count);
}

void ShaderPropertyTable::SetMatrixArray(FastPropertyName name, const dynamic_array<Matrix4x4f>& values, int count)
{
    SetArrayProperty(name, kShaderPropMatrix, values.data(), count);
}

int ShaderPropertyTable::GetArrayCount(FastPropertyName name, int type) const
{
    const int index = FindInSection(name, type);
    return index >= 0 ? GetArraySize(index) : 0;
}

int64_t ShaderPropertyTable::AppendPendingValue(FastPropertyName name, int type)
{
    const uint32_t bytes = static_cast<uint32_t>(GetShaderPropertyElementSize(type));
    if (bytes == 0 || !CanAppendValueBytes(name, bytes))
        return -1;
    GrowValues(m_ValueSize + bytes);
    const uint32_t offset = m_ValueSize;
    m_ValueSize += bytes;
    return offset;
}

void ShaderPropertyTable::MergePending(const PendingShaderProperty* records, int count)
{
    if (count <= 0)
        return;
    int c[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i)
        ++c[records[i].type];
    const int old = GetEntryCount();
    const int total = old + count;
    // One exact growth for the batch; the appends below move each existing entry at most once.
    if (total > m_EntryCapacity || !m_Owned)
        GrowEntries(total, true);
    const int shift[kShaderPropTypeCount] = {0, c[0], c[0] + c[1], c[0] + c[1] + c[2], c[0] + c[1] + c[2]};
    for (int k = kShaderPropTypeCount - 1; k >= 1; --k)
    {
        if (shift[k] == 0)
            continue;
        for (int i = m_Bounds[k + 1] - 1; i >= m_Bounds[k]; --i)
        {
            m_Names[i + shift[k]] = m_Names[i];
            m_Descriptors[i + shift[k]] = m_Descriptors[i];
        }
    }
    int insert[3] = {m_Bounds[1], m_Bounds[2] + c[0], m_Bounds[3] + c[0] + c[1]};
    m_Bounds[1] += c[0];
    m_Bounds[2] += c[0] + c[1];
    for (int k = 3; k <= kShaderPropTypeCount; ++k)
        m_Bounds[k] += c[0] + c[1] + c[2];
    for (int i = 0; i < count; ++i)
    {
        const int at = insert[records[i].type]++;
        m_Names[at] = records[i].name;
        m_Descriptors[at] = records[i].descriptor;
    }
}

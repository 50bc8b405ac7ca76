// Building program parameter layouts and preparing their value buffers.
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderPropertyNameSet.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"

const char* const kGpuProgramParameterRefusedMessage =
    "GpuProgramParameters: parameter '%s' does not fit its constant buffer or names a missing one";
const char* const kMultisampledTextureToPlainSamplerMessage =
    "A multisampled texture being bound to a non-multisampled sampler. Disabling in order to avoid undefined "
    "behavior. Please use Texture2DMS in the shader.";
const char* const kPlainTextureToMultisampledSamplerMessage =
    "A non-multisampled texture being bound to a multisampled sampler. Disabling in order to avoid undefined "
    "behavior. Please enable the bindMS flag on the texture.";
const char* const kGpuProgramTypeUnrecognisedMessage =
    "GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset "
    "from an old Tolvo version.";

namespace
{
const char kInstancingPrefix[] = "TolvoInstancing";

void ReportRefused(const char* name)
{
    char message[256];
    std::snprintf(message, sizeof(message), kGpuProgramParameterRefusedMessage, name != nullptr ? name : "");
    ErrorString(message);
}

int32_t NameToID(const char* name)
{
    FastPropertyName id;
    id.SetName(name != nullptr ? name : "");
    return id.index;
}

void InsertIntoNameSet(ShaderPropertyNameSet* nameSet, int32_t id)
{
    if (nameSet != nullptr && (id == -1 || static_cast<uint32_t>(id) < 0x40000000u))
        nameSet->Insert(id);
}

bool ValueBefore(const ValueParameter& a, const ValueParameter& b)
{
    if (a.rows != b.rows)
        return a.rows < b.rows;
    if (a.columns != b.columns)
        return a.columns < b.columns;
    return (a.flags & kValueParamMatrix) < (b.flags & kValueParamMatrix);
}

void SortAndCount(dynamic_array<ValueParameter>& params, int32_t& floats, int32_t& vectors, int32_t& matrices)
{
    std::sort(params.data(), params.data() + params.size(), ValueBefore);
    const int32_t n = static_cast<int32_t>(params.size());
    int32_t i = 0;
    while (i < n && params[i].columns == 1 && !(params[i].flags & kValueParamMatrix))
        ++i;
    floats = i;
    while (i < n && !(params[i].flags & kValueParamMatrix))
        ++i;
    vectors = i - floats;
    matrices = n - i;
}

int32_t SectionReservation(const dynamic_array<ValueParameter>& params)
{
    int32_t bytes = 4;
    for (const ValueParameter& p : params)
        bytes += 4 + p.ElementCount() * p.ElementSize();
    return bytes;
}

int SectionTypeOf(const ValueParameter& p)
{
    if (p.flags & kValueParamMatrix)
        return kShaderPropMatrix;
    return p.columns == 1 ? kShaderPropFloat : kShaderPropVector;
}

// Appends bytes to the caller's buffer, growing it by doubling so a reserved buffer never reallocates.
uint8_t* Append(GpuProgramValueBuffer& buffer, size_t bytes)
{
    const size_t at = buffer.size();
    const size_t end = at + bytes;
    if (end > buffer.capacity())
        buffer.reserve(static_cast<uint32_t>(std::max(end, static_cast<size_t>(buffer.capacity()) * 2)));
    buffer.resize_uninitialized(static_cast<uint32_t>(end));
    return buffer.data() + at;
}

void AppendWord(GpuProgramValueBuffer& buffer, int32_t value)
{
    std::memcpy(Append(buffer, 4), &value, 4);
}

void AppendHeader(GpuProgramValueBuffer& buffer, int32_t index, int32_t count)
{
    const GpuProgramValueHeader header{static_cast<int16_t>(index), static_cast<uint16_t>(count)};
    std::memcpy(Append(buffer, sizeof(header)), &header, sizeof(header));
}

// The elements the table really holds for entry e: bounded by its value bytes, whatever the descriptor says.
// The division only runs for a descriptor that overstates its bytes, never on the per-draw path.
int AvailableElements(const ShaderPropertyTable& table, int entry, int elementSize)
{
    const ShaderPropertyDescriptor d = table.GetDescriptors()[entry];
    const uint64_t offset = GetDescriptorOffset(d);
    const uint64_t size = table.GetValueBufferSize();
    const uint64_t count = static_cast<uint64_t>(GetDescriptorArraySize(d));
    if (offset + count * static_cast<uint64_t>(elementSize) <= size)
        return static_cast<int>(count);
    if (offset >= size)
        return 0;
    return static_cast<int>((size - offset) / static_cast<uint64_t>(elementSize));
}

void PrepareSection(const dynamic_array<ValueParameter>& params, const ShaderPropertyTable& table,
                    GpuProgramValueBuffer& buffer)
{
    for (size_t i = 0; i < params.size(); ++i)
    {
        const ValueParameter& p = params[i];
        const int type = SectionTypeOf(p);
        const int found = table.FindInSection(p.name, type);
        if (found < 0)
            continue;
        const int elementSize = p.ElementSize();
        const int count = std::min(AvailableElements(table, found, elementSize), p.ElementCount());
        AppendHeader(buffer, static_cast<int32_t>(i), count);
        const uint8_t* source = table.GetValueBuffer() + GetDescriptorOffset(table.GetDescriptors()[found]);
        std::memcpy(Append(buffer, static_cast<size_t>(count) * elementSize), source,
                    static_cast<size_t>(count) * elementSize);
    }
    AppendHeader(buffer, -1, 0);
}

const TexturePropertyValue* TextureValueAt(const ShaderPropertyTable& table, int entry)
{
    if (AvailableElements(table, entry, sizeof(TexturePropertyValue)) < 1)
        return nullptr;
    return reinterpret_cast<const TexturePropertyValue*>(table.GetValueBuffer() +
                                                         GetDescriptorOffset(table.GetDescriptors()[entry]));
}

void AppendBufferRecord(GpuProgramValueBuffer& buffer, int32_t parameterIndex, uint64_t handle)
{
    const GpuProgramBufferRecord record{parameterIndex, static_cast<uint32_t>(handle),
                                        static_cast<uint32_t>(handle >> 32)};
    std::memcpy(Append(buffer, sizeof(record)), &record, sizeof(record));
}

uint32_t BufferValueAt(const ShaderPropertyTable& table, int entry)
{
    uint32_t handle = 0;
    if (AvailableElements(table, entry, 4) >= 1)
        std::memcpy(&handle, table.GetValueBuffer() + GetDescriptorOffset(table.GetDescriptors()[entry]), 4);
    return handle;
}

// A lookup through the local table, the global table and the built-in values.
enum LookupSource : int32_t
{
    kLookupLocal = 0,
    kLookupGlobal = 1,
    kLookupBuiltin = 2,
    kLookupNoName = 3,
    kLookupNotFound = 4
};
struct Lookup
{
    const uint8_t* values;
    int32_t source;
    int32_t count;
    int32_t kind;
};
const uint8_t kDefaultValue[64] = {};

Lookup LookUpValue(const ShaderPropertyTable& local, const ShaderPropertyTable& global,
                   const BuiltinShaderParamValues* builtins, FastPropertyName name, int type, int elementSize)
{
    if (name.index == -1)
        return Lookup{kDefaultValue, 0, 1, kLookupNoName};
    if (name.IsBuiltin())
    {
        const int32_t index = name.index & kShaderPropBuiltinIndexMask;
        if (builtins != nullptr && name.IsBuiltinVector() && index < kBuiltinVectorCount && type != kShaderPropMatrix)
        {
            const int count = std::min<int>(GetBuiltinVectorArraySize(index), kBuiltinVectorCount - index);
            return Lookup{reinterpret_cast<const uint8_t*>(&builtins->vectors[index]), index, count, kLookupBuiltin};
        }
        if (builtins != nullptr && name.IsBuiltinMatrix() && index < kBuiltinMatrixCount && type == kShaderPropMatrix)
        {
            const int count = std::min<int>(GetBuiltinMatrixArraySize(index), kBuiltinMatrixCount - index);
            return Lookup{reinterpret_cast<const uint8_t*>(&builtins->matrices[index]), index, count, kLookupBuiltin};
        }
        return Lookup{kDefaultValue, 0, 1, kLookupNotFound};
    }
    const ShaderPropertyTable* tables[2] = {&local, &global};
    for (int t = 0; t < 2; ++t)
    {
        const int entry = tables[t]->FindInSection(name, type);
        if (entry < 0)
            continue;
        const uint32_t offset = GetDescriptorOffset(tables[t]->GetDescriptors()[entry]);
        return Lookup{tables[t]->GetValueBuffer() + offset, static_cast<int32_t>(offset),
                      AvailableElements(*tables[t], entry, elementSize), t};
    }
    return Lookup{kDefaultValue, 0, 1, kLookupNotFound};
}

void AddPatch(ShaderParamPatchList* patches, int list, int32_t position, int32_t name, int32_t source,
              int32_t extra, uint16_t sampler, uint16_t found, uint16_t written)
{
    patches->lists[list].push_back(ShaderParamPatch{position, name, source, extra, sampler, found, written});
}

void PrepareSectionWithGlobals(const dynamic_array<ValueParameter>& params, const ShaderPropertyTable& local,
                               const ShaderPropertyTable& global, const BuiltinShaderParamValues* builtins,
                               GpuProgramValueBuffer& buffer, int32_t baseOffset, ShaderParamPatchList* patches)
{
    for (size_t i = 0; i < params.size(); ++i)
    {
        const ValueParameter& p = params[i];
        const int type = SectionTypeOf(p);
        const int elementSize = p.ElementSize();
        const int n = p.ElementCount();
        const Lookup found = LookUpValue(local, global, builtins, p.name, type, elementSize);
        AppendHeader(buffer, static_cast<int32_t>(i), n);
        const int32_t position = static_cast<int32_t>(buffer.size());
        uint8_t* out = Append(buffer, static_cast<size_t>(n) * elementSize);
        // Default values hold one element of at most 64 bytes.
        const int copied = std::min(found.kind >= kLookupNoName ? 1 : found.count, n);
        std::memcpy(out, found.values, static_cast<size_t>(copied) * elementSize);
        std::memset(out + static_cast<size_t>(copied) * elementSize, 0, static_cast<size_t>(n - copied) * elementSize);
        if (patches != nullptr && (found.kind == kLookupGlobal || found.kind == kLookupBuiltin ||
                                   found.kind == kLookupNotFound))
        {
            AddPatch(patches, type, position + baseOffset, p.name.index, found.source, 0, 0,
                     static_cast<uint16_t>(found.count), static_cast<uint16_t>(n));
            patches->totals[type] += n;
        }
    }
    AppendHeader(buffer, -1, 0);
}
} // namespace

void ShaderParamPatchList::Clear()
{
    for (int i = 0; i < kListCount; ++i)
    {
        lists[i].clear();
        totals[i] = 0;
    }
}

GpuProgramParameters::GpuProgramParameters() = default;

GpuProgramParameters* CreateGpuProgramParameters(GpuProgramParametersOwner& owner)
{
    owner.parameters = TOLVO_NEW(GpuProgramParameters, kMemGfxDevice)();
    return owner.parameters;
}

int32_t GpuProgramParameters::AddConstantBuffer(const char* name, int32_t size)
{
    ConstantBuffer& cb = m_ConstantBuffers.emplace_back();
    cb.name.index = NameToID(name);
    cb.size = size <= 0 ? 0 : static_cast<int32_t>((static_cast<int64_t>(size) + 15) & ~int64_t(15) & 0x7FFFFFF0);
    if (name != nullptr && std::strncmp(name, kInstancingPrefix, sizeof(kInstancingPrefix) - 1) == 0)
        cb.kind = kConstantBufferInstancing;
    return static_cast<int32_t>(m_ConstantBuffers.size()) - 1;
}

bool GpuProgramParameters::AddStruct(int32_t constantBuffer, const char* name, int32_t index, int32_t arraySize,
                                     int32_t structSize)
{
    if (constantBuffer < 0 || constantBuffer >= static_cast<int32_t>(m_ConstantBuffers.size()) || index < 0 ||
        arraySize < 0 || structSize < 0 ||
        static_cast<int64_t>(index) + static_cast<int64_t>(std::max(arraySize, 1)) * structSize >
            m_ConstantBuffers[constantBuffer].size)
    {
        ReportRefused(name);
        return false;
    }
    StructParameter& s = m_ConstantBuffers[constantBuffer].structs.emplace_back();
    s.name.index = NameToID(name);
    s.index = index;
    s.arraySize = arraySize;
    s.structSize = structSize;
    return true;
}

bool GpuProgramParameters::AddValue(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rows,
                                    int32_t columns, int32_t constantBuffer, int32_t structIndex, uint8_t flags,
                                    uint8_t slotFlag, bool checkSlots, ShaderPropertyNameSet* nameSet)
{
    const int32_t cbCount = static_cast<int32_t>(m_ConstantBuffers.size());
    if (constantBuffer < -1 || constantBuffer >= cbCount || arraySize < 0 || arraySize > kMaxValueParameterArraySize ||
        rows < 0 || rows > 255 || columns < 0 || columns > 255 ||
        (structIndex != -1 && (constantBuffer < 0 || structIndex < 0 ||
                               structIndex >= static_cast<int32_t>(m_ConstantBuffers[constantBuffer].structs.size()))))
    {
        ReportRefused(name);
        return false;
    }
    ValueParameter value{FastPropertyName(), index, arraySize, type, static_cast<uint8_t>(rows),
                         static_cast<uint8_t>(columns), flags};
    if (constantBuffer >= 0)
    {
        // Offsets inside a constant buffer come from the asset: the whole value must lie inside the buffer.
        const ConstantBuffer& cb = m_ConstantBuffers[constantBuffer];
        const int64_t limit = structIndex == -1 ? cb.size : cb.structs[structIndex].structSize;
        const int64_t bytes = structIndex == -1 ? static_cast<int64_t>(value.ElementCount()) * value.ElementSize()
                                                : value.ElementSize();
        if (index < 0 || index + bytes > limit)
        {
            ReportRefused(name);
            return false;
        }
    }
    const int32_t section = constantBuffer < 0 ? static_cast<int32_t>(m_ValueParams.size())
                                               : static_cast<int32_t>(m_ConstantBuffers[constantBuffer].members.size());
    if (structIndex == -1 && section >= kMaxParametersPerSection)
    {
        ReportRefused(name);
        return false;
    }

    int32_t slot = -1;
    if (checkSlots && structIndex == -1 && FindBuiltinSlotParam(name != nullptr ? name : "", &slot))
    {
        BuiltinParameterSlot& s = m_BuiltinSlots[slot];
        if (s.location != -1)
        {
            for (BuiltinParameterExtra& extra : m_BuiltinExtras[slot])
                if (extra.location == -1)
                {
                    extra = BuiltinParameterExtra{s.location, s.constantBufferName, s.constantBufferSize};
                    break;
                }
        }
        s.location = index;
        s.rows = static_cast<uint16_t>(rows);
        s.columns = static_cast<uint16_t>(columns);
        if (constantBuffer >= 0)
        {
            s.constantBufferName = m_ConstantBuffers[constantBuffer].name.index;
            s.constantBufferSize = m_ConstantBuffers[constantBuffer].size;
        }
        s.flag = slotFlag;
        // Object-to-world and world-to-object are set per draw by the device, never as values.
        if (slot <= 1)
            return true;
    }

    value.name.index = NameToID(name);
    if (structIndex == -1)
    {
        if (constantBuffer < 0)
            m_ValueParams.push_back(value);
        else
            m_ConstantBuffers[constantBuffer].members.push_back(value);
    }
    else
    {
        m_ConstantBuffers[constantBuffer].structs[structIndex].members.push_back(
            StructMember{value.name, index, type, value.rows, value.columns});
    }
    InsertIntoNameSet(nameSet, value.name.index);
    return true;
}

bool GpuProgramParameters::AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                          int32_t rows, int32_t columns, int32_t constantBuffer, int32_t structIndex,
                                          uint8_t flags, ShaderPropertyNameSet* nameSet)
{
    return AddValue(name, index, arraySize, type, rows, columns, constantBuffer, structIndex, flags,
                    static_cast<uint8_t>((flags & kValueParamBackEndFlag) ? 1 : 0), true, nameSet);
}

bool GpuProgramParameters::AddVectorParamByDim(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                               int32_t dimension, int32_t constantBuffer, int32_t structIndex,
                                               ShaderPropertyNameSet* nameSet)
{
    return AddValue(name, index, arraySize, type, 1, dimension, constantBuffer, structIndex, 0, 0, false, nameSet);
}

bool GpuProgramParameters::AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                          int32_t rows, int32_t columns, int32_t constantBuffer, int32_t structIndex,
                                          ShaderPropertyNameSet* nameSet)
{
    return AddValue(name, index, arraySize, type, rows, columns, constantBuffer, structIndex, kValueParamMatrix, 0,
                    true, nameSet);
}

void GpuProgramParameters::AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, bool multisampled,
                                           int32_t dimension, ShaderPropertyNameSet* nameSet)
{
    TextureParameter t{FastPropertyName(), index, samplerIndex, multisampled, dimension};
    t.name.index = NameToID(name);
    m_TextureParams.push_back(t);
    InsertIntoNameSet(nameSet, t.name.index);
}

void GpuProgramParameters::AddUAVParam(const char* name, int32_t index, int32_t serializedIndex,
                                       ShaderPropertyNameSet* nameSet)
{
    UAVParameter u{FastPropertyName(), index, serializedIndex};
    u.name.index = NameToID(name);
    m_UAVParams.push_back(u);
    InsertIntoNameSet(nameSet, u.name.index);
}

void GpuProgramParameters::AddBufferParam(const char* name, int32_t index, ShaderPropertyNameSet* nameSet,
                                          int32_t wordA, int32_t wordB)
{
    BufferBinding b{FastPropertyName(), index, {wordA, wordB}};
    b.name.index = NameToID(name);
    m_BufferParams.push_back(b);
    InsertIntoNameSet(nameSet, b.name.index);
}

void GpuProgramParameters::FinalizeLayout()
{
    SortAndCount(m_ValueParams, m_FloatCount, m_VectorCount, m_MatrixCount);
    int64_t size = SectionReservation(m_ValueParams);
    for (ConstantBuffer& cb : m_ConstantBuffers)
    {
        SortAndCount(cb.members, cb.floatCount, cb.vectorCount, cb.matrixCount);
        size += cb.kind != kConstantBufferOrdinary ? 4 : SectionReservation(cb.members);
    }
    size += 4 + 16 * static_cast<int64_t>(m_TextureParams.size());
    size += 4 + 20 * static_cast<int64_t>(m_BufferParams.size());
    size += 4 + 8 * static_cast<int64_t>(m_Samplers.size());
    m_ValueBufferSize = static_cast<int32_t>(std::min<int64_t>(size, 0x7FFFFFFF));
}

void GpuProgramParameters::PrepareValues(const ShaderPropertyTable& table, GpuProgramValueBuffer& buffer) const
{
    PrepareSection(m_ValueParams, table, buffer);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
    {
        if (cb.kind == kConstantBufferBuiltin)
            AppendHeader(buffer, -1, 0);
        else
            PrepareSection(cb.members, table, buffer);
    }

    const size_t countAt = buffer.size();
    AppendWord(buffer, 0);
    int32_t textures = 0;
    for (const TextureParameter& t : m_TextureParams)
    {
        const int entry = table.FindInSection(t.name, kShaderPropTexture);
        if (entry < 0)
            continue;
        const TexturePropertyValue* value = TextureValueAt(table, entry);
        if (value == nullptr || value->textureID == 0 || (t.dimension != 1 && t.dimension != value->dimension))
            continue;
        GfxTextureParam record;
        TextureBindingForValue(*value, t.name, t.index, t.samplerIndex, t.multisampled, record);
        std::memcpy(Append(buffer, sizeof(record)), &record, sizeof(record));
        ++textures;
    }
    if (textures != 0)
        std::memcpy(buffer.data() + countAt, &textures, 4);

    for (size_t i = 0; i < m_BufferParams.size(); ++i)
    {
        const int entry = table.FindInSection(m_BufferParams[i].name, kShaderPropBuffer);
        if (entry >= 0)
            AppendBufferRecord(buffer, static_cast<int32_t>(i), BufferValueAt(table, entry));
    }
    AppendWord(buffer, -1);
    AppendWord(buffer, 0);
}

void GpuProgramParameters::PrepareValuesWithGlobals(const ShaderPropertyTable& local, const ShaderPropertyTable& global,
                                                    const BuiltinShaderParamValues* builtins,
                                                    GpuProgramValueBuffer& buffer, int32_t baseOffset,
                                                    ShaderParamPatchList* patches, bool* missingTexture) const
{
    buffer.reserve(static_cast<uint32_t>(buffer.size() + static_cast<size_t>(m_ValueBufferSize)));
    PrepareSectionWithGlobals(m_ValueParams, local, global, builtins, buffer, baseOffset, patches);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
    {
        if (cb.kind != kConstantBufferOrdinary)
            AppendHeader(buffer, -1, 0);
        else
            PrepareSectionWithGlobals(cb.members, local, global, builtins, buffer, baseOffset, patches);
    }

    bool missing = false;
    const size_t countAt = buffer.size();
    AppendWord(buffer, 0);
    int32_t textures = 0;
    for (const TextureParameter& t : m_TextureParams)
    {
        TexturePropertyValue value{};
        int32_t kind = kLookupNotFound, source = 0;
        const ShaderPropertyTable* tables[2] = {&local, &global};
        for (int k = 0; k < 2 && kind == kLookupNotFound; ++k)
        {
            const int entry = tables[k]->FindInSection(t.name, kShaderPropTexture);
            const TexturePropertyValue* v = entry < 0 ? nullptr : TextureValueAt(*tables[k], entry);
            if (v != nullptr && v->textureID != 0 && (t.dimension == 1 || t.dimension == v->dimension))
            {
                value = *v;
                kind = k;
                source = static_cast<int32_t>(GetDescriptorOffset(tables[k]->GetDescriptors()[entry]));
            }
        }
        int32_t patchName = t.name.index;
        if (kind == kLookupNotFound && t.name.IsBuiltinTexture() && builtins != nullptr)
        {
            const int32_t index = t.name.index & kShaderPropBuiltinIndexMask;
            if (index < kBuiltinTextureCount && builtins->textures[index].texture != 0)
            {
                value.textureID = builtins->textures[index].texture;
                value.dimension = builtins->textures[index].dimension;
                kind = kLookupBuiltin;
                source = index;
                patchName = static_cast<int32_t>(0xC0000000u) | index;
            }
        }
        if (kind == kLookupNotFound)
        {
            // The default texture of the wanted dimension is the device's; until one is bound, texture 0.
            missing = true;
            value.dimension = t.dimension;
            value.multisampled = t.multisampled;
        }
        const int32_t position = static_cast<int32_t>(buffer.size());
        GfxTextureParam record;
        TextureBindingForValue(value, t.name, t.index, t.samplerIndex, t.multisampled, record);
        std::memcpy(Append(buffer, sizeof(record)), &record, sizeof(record));
        ++textures;
        if (patches != nullptr && (kind == kLookupGlobal || kind == kLookupBuiltin))
        {
            AddPatch(patches, ShaderParamPatchList::kTextures, position + baseOffset, patchName, source, t.index,
                     static_cast<uint16_t>(t.samplerIndex), 1, 1);
            patches->totals[ShaderParamPatchList::kTextures] += 1;
        }
    }
    if (textures != 0)
        std::memcpy(buffer.data() + countAt, &textures, 4);

    for (size_t i = 0; i < m_BufferParams.size(); ++i)
    {
        const BufferBinding& b = m_BufferParams[i];
        int32_t kind = b.name.index == -1 ? kLookupNoName : kLookupNotFound, source = 0;
        uint32_t handle = 0;
        const ShaderPropertyTable* tables[2] = {&local, &global};
        for (int k = 0; k < 2 && kind == kLookupNotFound; ++k)
        {
            const int entry = tables[k]->FindInSection(b.name, kShaderPropBuffer);
            if (entry < 0)
                continue;
            handle = BufferValueAt(*tables[k], entry);
            kind = k;
            source = static_cast<int32_t>(GetDescriptorOffset(tables[k]->GetDescriptors()[entry]));
        }
        const int32_t position = static_cast<int32_t>(buffer.size()) + 4;
        AppendBufferRecord(buffer, static_cast<int32_t>(i), handle);
        if (patches != nullptr && (kind == kLookupGlobal || kind == kLookupBuiltin || kind == kLookupNotFound))
        {
            AddPatch(patches, ShaderParamPatchList::kBuffers, position + baseOffset, b.name.index, source, 0, 0, 1, 1);
            patches->totals[ShaderParamPatchList::kBuffers] += 1;
        }
    }
    AppendWord(buffer, -1);

    AppendWord(buffer, static_cast<int32_t>(m_Samplers.size()));
    if (!m_Samplers.empty())
        std::memcpy(Append(buffer, m_Samplers.size() * sizeof(SamplerParameter)), m_Samplers.data(),
                    m_Samplers.size() * sizeof(SamplerParameter));
    if (missingTexture != nullptr)
        *missingTexture = missing;
}

void TextureBindingForValue(const TexturePropertyValue& value, FastPropertyName, int32_t textureIndex,
                            int32_t samplerIndex, bool multisampled, GfxTextureParam& out)
{
    std::memset(&out, 0, sizeof(out));
    out.textureIndex = textureIndex;
    out.samplerIndex = samplerIndex;
    out.multisampled = multisampled ? 1 : 0;
    out.textureID = value.textureID;
    const bool textureMultisampled = value.multisampled != 0;
    if (value.textureID != 0 && textureMultisampled != multisampled)
    {
        WarningString(textureMultisampled ? kMultisampledTextureToPlainSamplerMessage
                                          : kPlainTextureToMultisampledSamplerMessage);
        out.textureID = 0;
    }
}

const uint8_t* ApplyTextureSection(const uint8_t* section, GfxDevice& device, int32_t shaderStage)
{
    int32_t count;
    std::memcpy(&count, section, 4);
    section += 4;
    if (count > 0)
    {
        // Records stay 4-byte aligned inside the buffer, which is all GfxTextureParam needs.
        device.SetTextures(shaderStage, count, reinterpret_cast<const GfxTextureParam*>(section));
        section += static_cast<size_t>(count) * sizeof(GfxTextureParam);
    }
    return section;
}

const uint8_t* ApplySamplerSection(const uint8_t* section, GfxDevice& device, int32_t shaderStage)
{
    int32_t count;
    std::memcpy(&count, section, 4);
    section += 4;
    if (count > 0)
    {
        device.SetSamplers(shaderStage, count, section);
        section += static_cast<size_t>(count) * sizeof(SamplerParameter);
    }
    return section;
}

bool IsGpuProgramTypeUnsupportedOn(int32_t programType, int32_t renderer, uint32_t glslProgramTypeMask)
{
    if (renderer == kGfxRendererNull)
        return false;
    if (programType <= 0 || programType > kGpuProgramTypeSPIRV)
        return false;
    if (programType >= kGpuProgramTypeFirstGLSL && programType <= kGpuProgramTypeLastGLSL)
    {
        const bool gl = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                        renderer == kGfxRendererOpenGLCore;
        return !(gl && (glslProgramTypeMask & (1u << programType)) != 0);
    }
    if (programType == kGpuProgramTypeSPIRV)
        return renderer != kGfxRendererVulkan;
    return true;
}

bool IsGpuProgramTypeUnsupported(int32_t programType)
{
    return IsGpuProgramTypeUnsupportedOn(programType, GetGfxDevice().GetRenderer(),
                                         GetGraphicsCaps().glslProgramTypeMask);
}

GpuProgram* GfxDevice::CreateGpuProgram(int32_t programType, const void* programData, GpuProgramParameters*)
{
    if (programType <= 0 || programType > kGpuProgramTypeSPIRV)
    {
        ErrorString(kGpuProgramTypeUnrecognisedMessage);
        return nullptr;
    }
    if (programType == kGpuProgramTypeSPIRV && GetRenderer() == kGfxRendererVulkan)
    {
        const GpuProgramSource* source = static_cast<const GpuProgramSource*>(programData);
        const uint32_t size = source != nullptr ? source->size : 0;
        // Longer data belongs to the Vulkan back end's own program factory, which overrides this slot.
        if (size < kVulkanProgramMinimumDataSize)
            return new EmptyGpuProgram();
    }
    // GLSL programs are made by the OpenGL back end's override; other types have no back end in this player.
    return nullptr;
}

// Per-attribute access to a mesh's vertices: channel layout edits, setters with their size checks, getters in
// float form, bone weights in their three forms and the adaptation to what the device can fetch.
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
VertexChannelsLayout SingleChannelLayout(int channel, uint8_t format, uint8_t dimension)
{
    VertexChannelsLayout layout = kDefaultVertexChannelsLayout;
    layout.channels[channel] = {format, dimension};
    return layout;
}

// Copies count elements of elementSize bytes from a packed array into a strided channel.
void CopyIntoChannel(const ChannelPointer& dst, const void* src, uint32_t elementSize, uint32_t count)
{
    if (dst.pointer == nullptr)
        return;
    const uint8_t* from = static_cast<const uint8_t*>(src);
    for (uint32_t v = 0; v < count; ++v)
        std::memcpy(dst.pointer + static_cast<size_t>(v) * dst.stride, from + static_cast<size_t>(v) * elementSize,
                    elementSize);
}
} // namespace

VertexStreamsLayout Mesh::GetVertexStreamsLayout() const
{
    if (!m_Contents->skin.empty() || !m_Shapes.channels.empty())
        return kSkinnedVertexStreamsLayout;
    VertexStreamsLayout layout = m_Contents->vertexData.GetStreamsLayout();
    layout.channelMasks[0] =
        kShaderChannelsAll & ~(layout.channelMasks[1] | layout.channelMasks[2] | layout.channelMasks[3]);
    return layout;
}

int Mesh::FindBestUVChannel(int wanted) const
{
    if (wanted < kShaderChannelTexCoord0)
        return -1;
    const int last = kShaderChannelTexCoord0 + std::min(wanted - kShaderChannelTexCoord0, 7);
    for (int channel = last; channel >= kShaderChannelTexCoord0; --channel)
        if (m_Contents->vertexData.HasChannel(channel))
            return channel;
    return -1;
}

void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask, uint32_t reformatMask,
                          const VertexChannelsLayout& channels)
{
    const uint32_t present = m_Contents->vertexData.GetChannelMask();
    if (vertexCount == GetVertexCount() && reformatMask == 0 && channelMask == present)
        return;
    UnshareContents();
    m_Contents->vertexData.Resize(vertexCount, reformatMask | (channelMask & ~present), present & ~channelMask,
                                  GetVertexStreamsLayout(), channels);
    if (!m_Contents->skin.empty())
    {
        const uint32_t old = m_Contents->skin.size();
        m_Contents->skin.resize_initialized(vertexCount);
        if (vertexCount > old)
            std::memset(static_cast<void*>(m_Contents->skin.data() + old), 0, (vertexCount - old) * sizeof(BoneWeights4));
    }
    m_DirtyFlags |= kMeshDirtyVertices;
}

void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask)
{
    ResizeVertices(vertexCount, channelMask, 0, kDefaultVertexChannelsLayout);
}

void Mesh::AddChannel(int channel)
{
    UnshareContents();
    m_Contents->vertexData.Resize(GetVertexCount(), 1u << channel, 0, GetVertexStreamsLayout(),
                                  kDefaultVertexChannelsLayout);
}

void Mesh::AddChannelWithFormat(int channel, VertexChannelFormat format, int dimension)
{
    UnshareContents();
    m_Contents->vertexData.Resize(GetVertexCount(), 1u << channel, 0, GetVertexStreamsLayout(),
                                  SingleChannelLayout(channel, format, static_cast<uint8_t>(dimension)));
}

void Mesh::RemoveChannel(int channel)
{
    UnshareContents();
    m_Contents->vertexData.Resize(GetVertexCount(), 0, 1u << channel, GetVertexStreamsLayout(),
                                  kDefaultVertexChannelsLayout);
}

void Mesh::ApplyDeviceVertexFormats()
{
    UnshareContents();
    VertexData& data = m_Contents->vertexData;
    VertexChannelsLayout layout = data.GetChannelsLayout();
    const VertexFormatCaps& caps = GetVertexFormatCaps();
    uint32_t reformat = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        VertexChannelFormatAndDimension& entry = layout.channels[channel];
        if (!data.HasChannel(channel) || entry.format == kChannelFormatFloat ||
            IsVertexFormatFetchable(caps, entry.format, entry.dimension))
            continue;
        entry.format = kChannelFormatFloat;
        if (channel == kShaderChannelNormal)
            entry.dimension = 3;
        reformat |= 1u << channel;
    }
    data.Resize(GetVertexCount(), reformat, 0, GetVertexStreamsLayout(), layout);
}

namespace
{
// The common size check: false (after the message) when a non-empty array has another length than the mesh.
bool CheckAttributeSize(const void* data, uint32_t count, uint32_t vertexCount, const char* messageName)
{
    if (data == nullptr || count == 0 || count == vertexCount)
        return true;
    ErrorString(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices "
                       "array.",
                       messageName)
                    .c_str());
    return false;
}
} // namespace

void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    const uint32_t oldCount = GetVertexCount();
    if (count < oldCount && !AreIndicesBelow(count))
    {
        ReportLogMessage("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced "
                         "by the triangles array.",
                         kLogModeError, __FILE__, __LINE__, GetInstanceID());
        return;
    }
    UnshareContents();
    if (count != oldCount)
    {
        ResizeVertices(count, m_Contents->vertexData.GetChannelMask() | 1u);
        const uint32_t others = m_Contents->vertexData.GetChannelMask() & ~1u;
        if (count > oldCount && oldCount > 0 && others != 0)
            m_Contents->vertexData.SetChannelsToDefault(oldCount, count - oldCount, others);
    }
    AddChannel(kShaderChannelVertex);
    if (positions != nullptr)
        CopyIntoChannel(GetChannelPointer(kShaderChannelVertex, kChannelFormatFloat, 3), positions, sizeof(Vector3f),
                        count);
    SetChannelsDirty(1u << kShaderChannelVertex, false);
    if (count != oldCount)
        RecalculateBounds();
}

namespace
{
struct AttributeChannel
{
    int channel;
    uint8_t format;
    uint8_t dimension;
    uint32_t elementSize;
};
} // namespace

// Shared by the normal, tangent, colour and uv setters.
static void SetAttribute(Mesh& mesh, const AttributeChannel& a, const void* data, uint32_t count, bool defaultFormat)
{
    mesh.UnshareContents();
    if (!CheckAttributeSize(data, count, mesh.GetVertexCount(),
                            a.channel == kShaderChannelColor ? "colors" : GetVertexChannelMessageName(a.channel)))
        return;
    if (data == nullptr || count == 0)
    {
        mesh.RemoveChannel(a.channel);
        mesh.SetChannelsDirty(1u << a.channel, false);
        return;
    }
    if (defaultFormat)
        mesh.AddChannel(a.channel);
    else
        mesh.AddChannelWithFormat(a.channel, static_cast<VertexChannelFormat>(a.format), a.dimension);
    CopyIntoChannel(mesh.GetChannelPointer(a.channel, static_cast<VertexChannelFormat>(a.format), a.dimension), data,
                    a.elementSize, count);
    mesh.SetChannelsDirty(1u << a.channel, false);
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetAttribute(*this, {kShaderChannelNormal, kChannelFormatFloat, 3, 12}, normals, count, true);
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    SetAttribute(*this, {kShaderChannelTangent, kChannelFormatFloat, 4, 16}, tangents, count, true);
}

void Mesh::SetColors(const ColorRGBA* colors, uint32_t count)
{
    SetAttribute(*this, {kShaderChannelColor, kChannelFormatFloat, 4, 16}, colors, count, false);
}

void Mesh::SetColors32(const Color32* colors, uint32_t count)
{
    SetAttribute(*this, {kShaderChannelColor, kChannelFormatColor, 4, 4}, colors, count, true);
}

void Mesh::SetUVs(int uvIndex, const float* uvs, int dimension, uint32_t count)
{
    if (uvIndex < 0 || uvIndex > 7 || dimension < 1 || dimension > 4)
        return;
    const uint8_t dim = static_cast<uint8_t>(dimension);
    SetAttribute(*this, {kShaderChannelTexCoord0 + uvIndex, kChannelFormatFloat, dim, 4u * dim}, uvs, count, false);
}

void Mesh::SetUVs2(int uvIndex, const Vector2f* uvs, uint32_t count)
{
    SetUVs(uvIndex, reinterpret_cast<const float*>(uvs), 2, count);
}

bool Mesh::SetBoneWeights(const BoneWeights4* weights, uint32_t count)
{
    UnshareContents();
    ClearSkinCache();
    if (count != 0)
    {
        if (count != GetVertexCount())
        {
            ReportLogMessage("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array.",
                             kLogModeError, __FILE__, __LINE__, GetInstanceID());
            return false;
        }
        m_Contents->skin.assign(weights, weights + count);
        SetChannelsDirty(0, false);
    }
    else
    {
        m_Contents->skin.clear();
        m_Contents->skin.shrink_to_fit();
    }
    ApplyDeviceVertexFormats();
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* poses, uint32_t count)
{
    UnshareContents();
    m_Contents->bindPoses.assign(poses, poses + count);
}

void Mesh::SetVertexData(const void* source, uint32_t elementSize, uint32_t count, uint32_t destOffset,
                         uint32_t stream)
{
    if (stream >= kMaxVertexStreams)
    {
        ReportLogMessage("Invalid stream index in SetVertexData", kLogModeError, __FILE__, __LINE__, GetInstanceID());
        return;
    }
    const uint32_t stride = m_Contents->vertexData.GetStream(static_cast<int>(stream)).stride;
    if (elementSize != stride)
    {
        ErrorString(Format("Array in SetVertexData() has wrong element size. Got %zu but expected %d.",
                           static_cast<size_t>(elementSize), static_cast<int>(stride))
                        .c_str());
        return;
    }
    const uint32_t vertexCount = GetVertexCount();
    if (destOffset > vertexCount)
    {
        ReportLogMessage("Invalid destOffset in SetVertexDataRange()", kLogModeError, __FILE__, __LINE__,
                         GetInstanceID());
        return;
    }
    if (count > vertexCount - destOffset)
    {
        ReportLogMessage("Invalid count in SetVertexDataRange()", kLogModeError, __FILE__, __LINE__, GetInstanceID());
        return;
    }
    UnshareContents();
    VertexData& data = m_Contents->vertexData;
    if (data.GetDataPtr() != nullptr && count != 0)
        std::memcpy(data.GetDataPtr() + data.GetStream(static_cast<int>(stream)).offset +
                        static_cast<size_t>(destOffset) * stride,
                    source, static_cast<size_t>(count) * stride);
    SetChannelsDirty(data.GetStream(static_cast<int>(stream)).channelMask, false);
}

void Mesh::GetVertexData(void* destination, uint32_t elementSize, uint32_t count, uint32_t stream)
{
    if (stream >= kMaxVertexStreams)
    {
        ReportLogMessage("Invalid stream index in GetVertexData", kLogModeError, __FILE__, __LINE__, GetInstanceID());
        return;
    }
    const VertexData& data = m_Contents->vertexData;
    const StreamInfo& info = data.GetStream(static_cast<int>(stream));
    if (elementSize != info.stride)
    {
        ErrorString(Format("Array in GetVertexData() has wrong element size. Got %zu but expected %d.",
                           static_cast<size_t>(elementSize), static_cast<int>(info.stride))
                        .c_str());
        return;
    }
    if (count != GetVertexCount())
    {
        ErrorString(Format("Array in GetVertexData() has wrong size. Got %zu but expected %zu.",
                           static_cast<size_t>(count), static_cast<size_t>(GetVertexCount()))
                        .c_str());
        return;
    }
    if (data.GetDataPtr() != nullptr && count != 0)
        std::memcpy(destination, data.GetDataPtr() + info.offset, static_cast<size_t>(count) * info.stride);
    // Handing out the bytes counts as a change of the stream's channels.
    SetChannelsDirty(info.channelMask, false);
}

namespace
{
void ExtractChannel(const VertexData& source, int channel, void* out, uint8_t format, uint8_t dimension)
{
    if (source.GetVertexCount() == 0)
        return;
    VertexData view;
    view.AttachExternalChannel(out, source.GetVertexCount(), channel, {format, dimension});
    CopyVertexChannels(source.GetVertexCount(), 1u << channel, source, view);
}
} // namespace

void Mesh::ExtractVertices(Vector3f* out) const
{
    ExtractChannel(m_Contents->vertexData, kShaderChannelVertex, out, kChannelFormatFloat, 3);
}

void Mesh::ExtractNormals(Vector3f* out) const
{
    ExtractChannel(m_Contents->vertexData, kShaderChannelNormal, out, kChannelFormatFloat, 3);
}

void Mesh::ExtractTangents(Vector4f* out) const
{
    ExtractChannel(m_Contents->vertexData, kShaderChannelTangent, out, kChannelFormatFloat, 4);
}

void Mesh::ExtractColors(ColorRGBA* out) const
{
    const VertexData& data = m_Contents->vertexData;
    const ChannelInfo& c = data.GetChannel(kShaderChannelColor);
    if (c.format == kChannelFormatColor && c.GetDimension() >= 4 && data.GetDataPtr() != nullptr)
    {
        for (uint32_t v = 0; v < GetVertexCount(); ++v)
        {
            uint8_t b[4];
            std::memcpy(b, data.GetChannelDataPtr(kShaderChannelColor, v), 4);
            out[v] = ColorRGBA(b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f);
        }
        return;
    }
    ExtractChannel(data, kShaderChannelColor, out, kChannelFormatFloat, 4);
}

void Mesh::ExtractColors32(Color32* out) const
{
    const VertexData& data = m_Contents->vertexData;
    const ChannelInfo& c = data.GetChannel(kShaderChannelColor);
    if (c.format == kChannelFormatColor && c.GetDimension() >= 4 && data.GetDataPtr() != nullptr)
    {
        for (uint32_t v = 0; v < GetVertexCount(); ++v)
            std::memcpy(&out[v], data.GetChannelDataPtr(kShaderChannelColor, v), 4);
        return;
    }
    ExtractChannel(data, kShaderChannelColor, out, kChannelFormatColor, 4);
}

void Mesh::ExtractUVs(int uvIndex, float* out, int dimension) const
{
    if (uvIndex < 0 || uvIndex > 7 || dimension < 1 || dimension > 4)
        return;
    ExtractChannel(m_Contents->vertexData, kShaderChannelTexCoord0 + uvIndex, out, kChannelFormatFloat,
                   static_cast<uint8_t>(dimension));
}

const void* Mesh::GetBoneWeights(int bonesPerVertex)
{
    const dynamic_array<BoneWeights4>& skin = m_Contents->skin;
    if (skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return skin.data();
    if (bonesPerVertex == 1)
    {
        if (m_Contents->cachedSkin1.empty())
            for (const BoneWeights4& w : skin)
                m_Contents->cachedSkin1.push_back(w.boneIndex[0]);
        return m_Contents->cachedSkin1.data();
    }
    if (bonesPerVertex == 2)
    {
        if (m_Contents->cachedSkin2.empty())
            for (const BoneWeights4& w : skin)
            {
                const float sum = w.weight[0] + w.weight[1];
                BoneWeights2 two;
                // A zero sum has no defined ratio: everything goes to the first bone.
                two.weight[0] = sum != 0.0f ? w.weight[0] / sum : 1.0f;
                two.weight[1] = sum != 0.0f ? w.weight[1] / sum : 0.0f;
                two.boneIndex[0] = w.boneIndex[0];
                two.boneIndex[1] = w.boneIndex[1];
                m_Contents->cachedSkin2.push_back(two);
            }
        return m_Contents->cachedSkin2.data();
    }
    return nullptr;
}

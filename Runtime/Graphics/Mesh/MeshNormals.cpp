#include "Runtime/Graphics/Mesh/MeshNormals.h"

#include <cmath>
#include <cstring>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/TangentFrames.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

namespace
{
// Elements sit at arbitrary offsets inside vertex records: always copied, never dereferenced in place.
template <class T>
T Load(StridedView view, int32_t i)
{
    T value;
    std::memcpy(&value, view.pointer + static_cast<size_t>(i) * view.stride, sizeof(T));
    return value;
}

template <class T>
void Store(StridedView view, int32_t i, const T& value)
{
    std::memcpy(view.pointer + static_cast<size_t>(i) * view.stride, &value, sizeof(T));
}

StridedView ToView(const ChannelPointer& p) { return {p.pointer, p.stride}; }

// Positions of the mesh copied out as float3, whatever their stored format.
dynamic_array<Vector3f> ExtractChannelAsFloat3(const Mesh& mesh, int channel)
{
    const VertexData& source = mesh.GetContents().vertexData;
    dynamic_array<Vector3f> out(kMemTempAlloc);
    out.resize_initialized(source.GetVertexCount());
    if (source.GetVertexCount() == 0 || !source.HasChannel(channel))
        return out;
    std::memset(static_cast<void*>(out.data()), 0, out.size() * sizeof(Vector3f));
    VertexData view;
    view.AttachExternalChannel(out.data(), source.GetVertexCount(), channel, {kChannelFormatFloat, 3});
    CopyVertexChannels(source.GetVertexCount(), 1u << channel, source, view);
    return out;
}
} // namespace

void CalculateNormals(StridedView positions, const int32_t* triangles, int vertexCount, int triangleCount,
                      StridedView normals)
{
    // Sums go to a packed array first: read-modify-write through the strided output costs several times more.
    dynamic_array<Vector3f> sums(kMemTempAlloc);
    sums.resize_initialized(static_cast<uint32_t>(vertexCount < 0 ? 0 : vertexCount));
    std::memset(static_cast<void*>(sums.data()), 0, sums.size() * sizeof(Vector3f));
    Vector3f* sum = sums.data();
    for (int t = 0; t < triangleCount; ++t)
    {
        const int32_t i0 = triangles[t * 3], i1 = triangles[t * 3 + 1], i2 = triangles[t * 3 + 2];
        const Vector3f p0 = Load<Vector3f>(positions, i0);
        const Vector3f n = Cross(Load<Vector3f>(positions, i1) - p0, Load<Vector3f>(positions, i2) - p0);
        sum[i0] += n;
        sum[i1] += n;
        sum[i2] += n;
    }
    for (int v = 0; v < vertexCount; ++v)
    {
        Vector3f n = sum[v];
        const float squared = n.x * n.x + n.y * n.y + n.z * n.z;
        if (squared != 0.0f)
            n = n * (1.0f / std::sqrt(squared));
        Store(normals, v, n);
    }
}

void CalculateTangents(StridedView positions, StridedView normals, StridedView uvs, const int32_t* triangles,
                       int vertexCount, int indexCount, StridedView tangents)
{
    for (int v = 0; v < vertexCount; ++v)
        Store(tangents, v, Vector4f(0, 0, 0, 0));
    dynamic_array<TangentAccumulator> sums(kMemTempAlloc);
    sums.resize_initialized(static_cast<uint32_t>(vertexCount));
    std::memset(static_cast<void*>(sums.data()), 0, sums.size() * sizeof(TangentAccumulator));
    for (int t = 0; t < indexCount / 3; ++t)
    {
        Vector3f p[3];
        Vector2f uv[3];
        for (int k = 0; k < 3; ++k)
        {
            p[k] = Load<Vector3f>(positions, triangles[t * 3 + k]);
            uv[k] = Load<Vector2f>(uvs, triangles[t * 3 + k]);
        }
        TangentAccumulator corners[3];
        ComputeTriangleTangentWeights(p, uv, corners);
        for (int k = 0; k < 3; ++k)
        {
            TangentAccumulator& s = sums[static_cast<uint32_t>(triangles[t * 3 + k])];
            s.m_TangentX += corners[k].m_TangentX;
            s.m_TangentY += corners[k].m_TangentY;
            s.m_TangentZ += corners[k].m_TangentZ;
            s.m_BinormalX += corners[k].m_BinormalX;
            s.m_BinormalY += corners[k].m_BinormalY;
            s.m_BinormalZ += corners[k].m_BinormalZ;
        }
    }
    for (int v = 0; v < vertexCount; ++v)
    {
        Vector4f tangent;
        OrthogonalizeTangent(sums[static_cast<uint32_t>(v)], Load<Vector3f>(normals, v), tangent);
        Store(tangents, v, tangent);
    }
}

float TransformPointsAndMeasureArea(const Matrix4x4f& matrix, const dynamic_array<uint32_t>& triangles,
                                    dynamic_array<Vector3f>& positions, AABBMinMax& box)
{
    for (Vector3f& p : positions)
        p = matrix.MultiplyPoint3(p);
    float area = 0.0f;
    for (uint32_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        // Indices were validated when stored; a position array shorter than them still must not be overrun.
        if (triangles[t] >= positions.size() || triangles[t + 1] >= positions.size() ||
            triangles[t + 2] >= positions.size())
            continue;
        const Vector3f& a = positions[triangles[t]];
        const Vector3f& b = positions[triangles[t + 1]];
        const Vector3f& c = positions[triangles[t + 2]];
        AABBMinMaxEncapsulate(box, a);
        AABBMinMaxEncapsulate(box, b);
        AABBMinMaxEncapsulate(box, c);
        const Vector3f n = Cross(b - a, c - a);
        area += 0.5f * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    }
    return area;
}

float CalculateSurfaceArea(const Matrix4x4f& matrix, Mesh& mesh)
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.AppendAllTrianglesShared(triangles);
    dynamic_array<Vector3f> positions = ExtractChannelAsFloat3(mesh, kShaderChannelVertex);
    AABBMinMax box;
    return TransformPointsAndMeasureArea(matrix, triangles, positions, box);
}

float CalculateUVCoverage(Mesh& mesh)
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.AppendAllTrianglesShared(triangles);
    const int channel = mesh.FindBestUVChannel(kShaderChannelTexCoord1);
    if (channel < 0)
        return 0.0f;
    dynamic_array<Vector3f> uvs = ExtractChannelAsFloat3(mesh, channel);
    AABBMinMax box;
    const float area = TransformPointsAndMeasureArea(Matrix4x4f::Identity(), triangles, uvs, box);
    const float result = area / ((box.m_Max.y - box.m_Min.y) * (box.m_Max.x - box.m_Min.x));
    return std::isfinite(result) ? result : 0.0f;
}

void Mesh::RecalculateNormals()
{
    UnshareContents();
    VertexData& data = m_Contents->vertexData;
    const uint32_t vertexCount = data.GetVertexCount();
    if (vertexCount != 0)
    {
        data.Resize(vertexCount, 0x3, 0, GetVertexStreamsLayout(), kDefaultVertexChannelsLayout);
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        GetAllTriangles(triangles);
        const ChannelPointer normals = GetChannelPointer(kShaderChannelNormal, kChannelFormatFloat, 3);
        const ChannelPointer positions = GetChannelPointer(kShaderChannelVertex, kChannelFormatFloat, 3);
        if (normals.pointer != nullptr && positions.pointer != nullptr)
            CalculateNormals(ToView(positions), reinterpret_cast<const int32_t*>(triangles.data()),
                             static_cast<int>(vertexCount), static_cast<int>(triangles.size() / 3), ToView(normals));
    }
    SetChannelsDirty(1u << kShaderChannelNormal, false);
}

void Mesh::RecalculateTangents()
{
    UnshareContents();
    VertexData& data = m_Contents->vertexData;
    const uint32_t vertexCount = data.GetVertexCount();
    if (!data.HasChannel(kShaderChannelTangent))
        AddChannel(kShaderChannelTangent);
    if (vertexCount != 0)
    {
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        GetAllTriangles(triangles);
        const ChannelPointer tangents = GetChannelPointer(kShaderChannelTangent, kChannelFormatFloat, 4);
        const ChannelPointer positions = GetChannelPointer(kShaderChannelVertex, kChannelFormatFloat, 3);
        const ChannelPointer normals = GetChannelPointer(kShaderChannelNormal, kChannelFormatFloat, 3);
        const ChannelPointer uvs = GetChannelPointer(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
        const bool canCompute = data.HasChannel(kShaderChannelNormal) && data.HasChannel(kShaderChannelTexCoord0) &&
                                !triangles.empty() && positions.pointer != nullptr && normals.pointer != nullptr &&
                                uvs.pointer != nullptr;
        if (tangents.pointer != nullptr && canCompute)
            CalculateTangents(ToView(positions), ToView(normals), ToView(uvs),
                              reinterpret_cast<const int32_t*>(triangles.data()), static_cast<int>(vertexCount),
                              static_cast<int>(triangles.size()), ToView(tangents));
        else if (tangents.pointer != nullptr)
            for (uint32_t v = 0; v < vertexCount; ++v)
                Store(ToView(tangents), static_cast<int32_t>(v), Vector4f(1, 0, 0, 1));
    }
    SetChannelsDirty(1u << kShaderChannelTangent, false);
}

namespace
{
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-5f ? v * (1.0f / length) : Vector3f(0, 0, 0);
}
} // namespace

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareContents();
    const VertexData& src = source.GetContents().vertexData;
    const uint32_t vertexCount = src.GetVertexCount();
    const uint32_t mask = src.GetChannelMask();
    VertexData& dst = m_Contents->vertexData;
    dst.Resize(vertexCount, mask, ~mask, src.GetStreamsLayout(), src.GetChannelsLayout());
    Mesh& self = *this;
    Mesh& from = const_cast<Mesh&>(source);
    if ((mask & (1u << kShaderChannelVertex)) != 0)
    {
        const ChannelPointer in = from.GetChannelPointer(kShaderChannelVertex, kChannelFormatFloat, 3);
        const ChannelPointer out = self.GetChannelPointer(kShaderChannelVertex, kChannelFormatFloat, 3);
        if (in.pointer != nullptr && out.pointer != nullptr)
            matrix.TransformPointsStrided3x4(in.pointer, static_cast<int>(in.stride), out.pointer,
                                             static_cast<int>(out.stride), static_cast<int>(vertexCount));
    }
    Matrix3x3 linear;
    linear.FromMatrix4x4(matrix);
    Matrix3x3 inverseTranspose = linear;
    inverseTranspose.InvertTranspose();
    if ((mask & (1u << kShaderChannelNormal)) != 0)
    {
        const ChannelPointer in = from.GetChannelPointer(kShaderChannelNormal, kChannelFormatFloat, 3);
        const ChannelPointer out = self.GetChannelPointer(kShaderChannelNormal, kChannelFormatFloat, 3);
        if (in.pointer != nullptr && out.pointer != nullptr)
            for (uint32_t v = 0; v < vertexCount; ++v)
                Store(ToView(out), static_cast<int32_t>(v),
                      NormalizeOrZero(inverseTranspose.MultiplyVector3(Load<Vector3f>(ToView(in), static_cast<int32_t>(v)))));
    }
    if ((mask & (1u << kShaderChannelTangent)) != 0)
    {
        const ChannelPointer in = from.GetChannelPointer(kShaderChannelTangent, kChannelFormatFloat, 4);
        const ChannelPointer out = self.GetChannelPointer(kShaderChannelTangent, kChannelFormatFloat, 4);
        if (in.pointer != nullptr && out.pointer != nullptr)
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                const Vector4f t = Load<Vector4f>(ToView(in), static_cast<int32_t>(v));
                const Vector3f xyz = NormalizeOrZero(linear.MultiplyVector3(Vector3f(t.x, t.y, t.z)));
                Store(ToView(out), static_cast<int32_t>(v), Vector4f(xyz.x, xyz.y, xyz.z, t.w));
            }
    }
    if (m_Contents != source.m_Contents)
    {
        m_Contents->indexBuffer = source.m_Contents->indexBuffer;
        m_Contents->subMeshes = source.m_Contents->subMeshes;
        m_Contents->skin = source.m_Contents->skin;
    }
    // Colour and texture coordinates 0-3 come across in their own formats.
    CopyVertexChannels(vertexCount, mask & 0xf8u, src, dst);
    m_LocalAABB = source.m_LocalAABB;
    MarkCollisionDirty();
    SetIndicesDirty(mask != 0);
    ClearSkinCache();
}

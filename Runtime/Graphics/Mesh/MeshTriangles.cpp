// Triangle lists out of a mesh's submeshes: lists copied, strips expanded, quads split in two.
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The submesh's stored indices widened to 32 bits (none when its first byte lies beyond the buffer).
void ReadSubMeshIndices(const MeshContents& contents, const SubMesh& s, dynamic_array<uint32_t>& out)
{
    const uint32_t indexSize = contents.indexFormat == kIndexFormat32 ? 4 : 2;
    if (s.firstByte >= contents.indexBuffer.size())
        return;
    const uint32_t available = (contents.indexBuffer.size() - s.firstByte) / indexSize;
    const uint32_t count = s.indexCount < available ? s.indexCount : available;
    const uint32_t start = out.size();
    out.resize_initialized(start + count);
    const uint8_t* data = contents.indexBuffer.data() + s.firstByte;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t index = 0;
        std::memcpy(&index, data + static_cast<size_t>(i) * indexSize, indexSize);
        out[start + i] = index;
    }
}
} // namespace

int AppendSubMeshTriangles(uint32_t subMesh, const dynamic_array<SubMesh>& subMeshes, const MeshContents& contents,
                           bool applyBaseVertex, dynamic_array<uint32_t>& triangles)
{
    if (subMesh >= subMeshes.size())
        return kAppendTrianglesSubMeshOutOfRange;
    const SubMesh& s = subMeshes[subMesh];
    if (s.topology != kPrimitiveTriangles && s.topology != kPrimitiveTriangleStrip && s.topology != kPrimitiveQuads)
        return kAppendTrianglesNotTriangles;
    const uint32_t start = triangles.size();
    if (s.topology == kPrimitiveTriangles)
        ReadSubMeshIndices(contents, s, triangles);
    else
    {
        dynamic_array<uint32_t> raw(kMemTempAlloc);
        ReadSubMeshIndices(contents, s, raw);
        if (s.topology == kPrimitiveTriangleStrip)
            AppendStripAsTriangles32(raw.data(), raw.size(), triangles);
        else
        {
            const uint32_t n = raw.size() & ~3u;
            triangles.resize_initialized(start + n + n / 2);
            uint32_t* out = triangles.data() + start;
            for (uint32_t q = 0; q < n; q += 4)
            {
                const uint32_t* quad = raw.data() + q;
                const uint32_t two[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
                std::memcpy(out, two, sizeof(two));
                out += 6;
            }
        }
    }
    if (applyBaseVertex && s.baseVertex != 0)
        for (uint32_t i = start; i < triangles.size(); ++i)
            triangles[i] += s.baseVertex;
    return kAppendTrianglesDone;
}

void Mesh::AppendTriangles(dynamic_array<uint32_t>& triangles, uint32_t subMesh, bool applyBaseVertex)
{
    const int status = AppendSubMeshTriangles(subMesh, m_Contents->subMeshes, *m_Contents, applyBaseVertex, triangles);
    if (status == kAppendTrianglesSubMeshOutOfRange)
        ReportLogMessage("Failed getting triangles. Submesh index is out of bounds.", kLogModeError, __FILE__,
                         __LINE__, GetInstanceID());
    else if (status == kAppendTrianglesNotTriangles)
        ReportLogMessage("Failed getting triangles. Submesh topology is lines or points.", kLogModeError, __FILE__,
                         __LINE__, GetInstanceID());
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& triangles, uint32_t subMesh, bool applyBaseVertex)
{
    triangles.clear();
    AppendTriangles(triangles, subMesh, applyBaseVertex);
}

void Mesh::GetAllTriangles(dynamic_array<uint32_t>& triangles)
{
    triangles.clear();
    for (uint32_t k = 0; k < GetSubMeshCount(); ++k)
        AppendTriangles(triangles, k, true);
}

void Mesh::AppendAllTrianglesShared(dynamic_array<uint32_t>& triangles)
{
    MeshContents* contents = AcquireContents();
    for (uint32_t k = 0; k < contents->subMeshes.size(); ++k)
        if (AppendSubMeshTriangles(k, contents->subMeshes, *contents, true, triangles) ==
            kAppendTrianglesSubMeshOutOfRange)
            ReportLogMessage("Failed getting triangles. Submesh index is out of bounds.", kLogModeError, __FILE__,
                             __LINE__, GetInstanceID());
    ReleaseMeshContents(contents);
}

bool Mesh::GetTriangle(uint32_t triangle, uint32_t* indices)
{
    dynamic_array<uint32_t> all(kMemTempAlloc);
    GetAllTriangles(all);
    if (static_cast<uint64_t>(triangle) * 3 + 3 > all.size())
        return false;
    std::memcpy(indices, all.data() + static_cast<size_t>(triangle) * 3, 3 * sizeof(uint32_t));
    return true;
}

void Mesh::GetIndices(dynamic_array<uint32_t>& indices, uint32_t subMesh, bool applyBaseVertex)
{
    indices.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ReportLogMessage("Failed getting indices. Submesh index is out of bounds.", kLogModeError, __FILE__,
                         __LINE__, GetInstanceID());
        return;
    }
    const SubMesh& s = m_Contents->subMeshes[subMesh];
    ReadSubMeshIndices(*m_Contents, s, indices);
    if (applyBaseVertex && s.baseVertex != 0)
        for (uint32_t& index : indices)
            index += s.baseVertex;
}

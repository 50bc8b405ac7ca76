// TriangleStripBuilder: turns an indexed triangle list into one triangle strip. Strips grow greedily from the
// least connected faces (three start directions tried per seed, the longest kept), their winding parity is
// fixed, and all strips are joined with degenerate triangles. Terrain patch meshes use it.
#pragma once

#include <cstdint>

#include "Runtime/Geometry/ChunkedUInt32Buffer.h"
#include "Runtime/Geometry/TriangleAdjacency.h"

struct StripCreateInfo
{
    uint32_t m_FaceCount = 0;
    const uint32_t* m_Indices32 = nullptr;
    const uint16_t* m_Indices16 = nullptr; // read when set, else the 32-bit indices
};

// After Compute: one joined strip (count 1). The arrays belong to the builder until Release.
struct StripResult
{
    uint32_t m_StripCount = 0;
    const uint32_t* m_StripLengths = nullptr;
    const uint32_t* m_StripIndices = nullptr;
};

class TriangleStripBuilder
{
public:
    TriangleStripBuilder() = default;
    ~TriangleStripBuilder() { Release(); }
    TriangleStripBuilder(const TriangleStripBuilder&) = delete;
    TriangleStripBuilder& operator=(const TriangleStripBuilder&) = delete;

    // Discards previous state and builds the adjacency; false for a non-manifold mesh.
    bool Init(const StripCreateInfo& info);
    // False when Init did not succeed.
    bool Compute(StripResult& result);
    void Release();

    // One directional walk from face across (oldest, middle): writes strip entries from strip[0] and faces from
    // faces[0], tags the faces it covers, and returns the number of strip entries.
    uint32_t TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* faces,
                        uint8_t* tags, bool& parity) const;

private:
    uint32_t ComputeBestStrip(uint32_t face);
    void ConnectAllStrips(StripResult& result);

    TriangleAdjacency m_Adjacency;
    bool m_Initialized = false;
    dynamic_array<uint8_t> m_Tags{kMemGeometry};
    uint32_t m_StripCount = 0;
    ChunkedUInt32Buffer m_StripLengths;
    ChunkedUInt32Buffer m_StripIndices;
    uint32_t m_JoinedLength = 0;
    ChunkedUInt32Buffer m_JoinedStrip;
};

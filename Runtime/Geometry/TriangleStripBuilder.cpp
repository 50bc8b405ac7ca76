// Triangle list to a single strip.
#include "Runtime/Geometry/TriangleStripBuilder.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Geometry/RadixSorter.h"

namespace
{
const uint32_t kFirstChunkBytes = 4096;
}

bool TriangleStripBuilder::Init(const StripCreateInfo& info)
{
    Release();
    m_Initialized = m_Adjacency.Build(info.m_Indices16, info.m_Indices32, info.m_FaceCount);
    if (!m_Initialized)
        m_Adjacency.Release();
    return m_Initialized;
}

void TriangleStripBuilder::Release()
{
    m_Adjacency.Release();
    m_Tags.FreeStorage();
    m_StripLengths.Release();
    m_StripIndices.Release();
    m_JoinedStrip.Release();
    m_StripCount = 0;
    m_JoinedLength = 0;
    m_Initialized = false;
}

uint32_t TriangleStripBuilder::TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip,
                                          uint32_t* faces, uint8_t* tags, bool& parity) const
{
    strip[0] = oldest;
    strip[1] = middle;
    uint32_t n = 2;
    for (;;)
    {
        const uint32_t newest = m_Adjacency.OppositeVertex(face, oldest, middle);
        strip[n] = newest;
        faces[n - 2] = face;
        tags[face] = 1;
        ++n;
        const uint8_t edge = m_Adjacency.FindEdge(face, middle, newest);
        if (edge == 0xFF)
            return n;
        const uint32_t link = m_Adjacency.GetFace(face).m_Links[edge];
        if (link == kAdjacencyBoundary)
            return n;
        parity = !parity;
        const uint32_t next = link & kAdjacencyFaceMask;
        if (tags[next] != 0 || m_Adjacency.FindDirectedEdge(next, middle, newest, parity) == 0xFF)
            return n;
        oldest = middle;
        middle = newest;
        face = next;
    }
}

uint32_t TriangleStripBuilder::ComputeBestStrip(uint32_t face)
{
    const uint32_t faceCount = m_Adjacency.GetFaceCount();
    const uint32_t* v = m_Adjacency.GetFace(face).m_Indices;
    const uint32_t starts[3][2] = {{v[0], v[1]}, {v[2], v[0]}, {v[1], v[2]}};

    dynamic_array<uint8_t> tags(kMemTempAlloc);
    dynamic_array<uint32_t> strip(kMemTempAlloc), faces(kMemTempAlloc);
    dynamic_array<uint32_t> bestStrip(kMemTempAlloc), bestFaces(kMemTempAlloc);
    tags.resize_uninitialized(faceCount);
    strip.resize_uninitialized(faceCount + 5);
    faces.resize_uninitialized(faceCount + 2);
    uint32_t bestLength = 0, bestForward = 0;

    for (int candidate = 0; candidate < 3; ++candidate)
    {
        std::memcpy(tags.data(), m_Tags.data(), faceCount);
        std::fill(strip.begin(), strip.end(), 0xFFFFFFFFu);
        std::fill(faces.begin(), faces.end(), 0xFFFFFFFFu);
        bool parity = false;
        const uint32_t forward =
            TrackStrip(face, starts[candidate][0], starts[candidate][1], strip.data(), faces.data(), tags.data(), parity);
        std::reverse(strip.begin(), strip.begin() + forward);
        std::reverse(faces.begin(), faces.begin() + (forward - 2));
        // The backward walk rewrites the start face's three entries and carries on past its other side.
        parity = true;
        const uint32_t base = forward - 3;
        const uint32_t backward = TrackStrip(face, strip[base], strip[base + 1], strip.data() + base,
                                             faces.data() + base, tags.data(), parity);
        const uint32_t length = forward + backward - 3;
        if (length > bestLength)
        {
            bestLength = length;
            bestForward = forward;
            bestStrip.assign(strip.begin(), strip.end());
            bestFaces.assign(faces.begin(), faces.begin() + (length - 2));
        }
    }

    for (uint32_t f : bestFaces)
        m_Tags[f] = 1;

    uint32_t length = bestLength;
    if ((bestForward & 1) != 0)
    {
        if (length == 3 || length == 4)
        {
            std::swap(bestStrip[1], bestStrip[2]);
        }
        else
        {
            std::reverse(bestStrip.begin(), bestStrip.begin() + length);
            if (((length - bestForward) & 1) != 0)
            {
                std::memmove(bestStrip.data() + 1, bestStrip.data(), length * sizeof(uint32_t));
                ++length;
            }
        }
    }
    for (uint32_t i = 0; i < length; ++i)
        m_StripIndices.Push(bestStrip[i]);
    m_StripLengths.Push(length);
    return bestLength - 2;
}

bool TriangleStripBuilder::Compute(StripResult& result)
{
    if (!m_Initialized)
        return false;
    const uint32_t faceCount = m_Adjacency.GetFaceCount();
    m_StripLengths.Init(kFirstChunkBytes);
    m_StripIndices.Init(kFirstChunkBytes);
    m_Tags.FreeStorage();
    m_Tags.resize_initialized(faceCount, true);
    m_StripCount = 0;

    dynamic_array<uint32_t> neighbours(kMemTempAlloc);
    neighbours.resize_uninitialized(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        const uint32_t* links = m_Adjacency.GetFace(f).m_Links;
        neighbours[f] = (links[0] != kAdjacencyBoundary) + (links[1] != kAdjacencyBoundary) +
                        (links[2] != kAdjacencyBoundary);
    }
    RadixSorter sorter;
    const uint32_t* order = sorter.Sort(neighbours.data(), faceCount, true).GetRanks();

    uint32_t covered = 0, next = 0;
    while (covered < faceCount && next < faceCount)
    {
        const uint32_t face = order[next++];
        if (m_Tags[face] != 0)
            continue;
        covered += ComputeBestStrip(face);
        ++m_StripCount;
    }
    ConnectAllStrips(result);
    return true;
}

void TriangleStripBuilder::ConnectAllStrips(StripResult& result)
{
    m_JoinedStrip.Init(kFirstChunkBytes);
    m_JoinedLength = 0;
    dynamic_array<uint32_t> lengths(kMemTempAlloc), indices(kMemTempAlloc);
    lengths.resize_uninitialized(m_StripLengths.GetLength() / 4);
    indices.resize_uninitialized(m_StripIndices.GetLength() / 4);
    if (!lengths.empty())
        m_StripLengths.Flatten(lengths.data());
    if (!indices.empty())
        m_StripIndices.Flatten(indices.data());

    uint32_t start = 0, skip = 0;
    for (uint32_t k = 0; k < lengths.size(); ++k)
    {
        const uint32_t* s = indices.data() + start + skip;
        const uint32_t length = lengths[k] - skip;
        for (uint32_t i = 0; i < length; ++i)
            m_JoinedStrip.Push(s[i]);
        m_JoinedLength += length;
        start += lengths[k];
        skip = 0;
        if (k + 1 == lengths.size())
            break;
        const uint32_t* nextStrip = indices.data() + start;
        const bool odd = (m_JoinedLength & 1) != 0;
        m_JoinedStrip.Push(s[length - 1]);
        m_JoinedStrip.Push(nextStrip[0]);
        m_JoinedLength += 2;
        if (odd)
        {
            // A repeated first index (from the winding fix) already supplies the parity step.
            if (lengths[k + 1] > 1 && nextStrip[1] == nextStrip[0])
                skip = 1;
            else
            {
                m_JoinedStrip.Push(nextStrip[0]);
                m_JoinedLength += 1;
            }
        }
    }
    result.m_StripCount = 1;
    result.m_StripLengths = &m_JoinedLength;
    result.m_StripIndices = m_JoinedStrip.Flatten(nullptr);
}

// Tessellation of sprite outlines into a triangle mesh with the GLU tessellator (non-zero winding, triangles
// only), merging coincident output vertices.
#include <GL/glu.h>

#include <cmath>

#include "Runtime/Geometry/SpriteOutlineGenerator.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
struct TessVertex
{
    GLdouble m_Coords[3];
};

struct TessContext
{
    dynamic_array<TessVertex*> m_Vertices{kMemTempAlloc}; // every vertex handed to the tessellator
    dynamic_array<const TessVertex*> m_Corners{kMemTempAlloc}; // triangle corners in output order
    bool m_Failed = false;

    TessVertex* NewVertex(double x, double y)
    {
        TessVertex* v = TOLVO_NEW(TessVertex, kMemTempAlloc)();
        v->m_Coords[0] = x;
        v->m_Coords[1] = y;
        v->m_Coords[2] = 0.0;
        m_Vertices.push_back(v);
        return v;
    }
    ~TessContext()
    {
        for (TessVertex* v : m_Vertices)
            TOLVO_DELETE(v, kMemTempAlloc);
    }
};

void GLAPIENTRY OnBegin(GLenum) {}
// Registering an edge-flag callback makes the tessellator emit separate triangles only (no fans or strips).
void GLAPIENTRY OnEdgeFlag(GLboolean) {}

void GLAPIENTRY OnVertex(void* vertexData, void* polygonData)
{
    static_cast<TessContext*>(polygonData)->m_Corners.push_back(static_cast<const TessVertex*>(vertexData));
}

void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* polygonData)
{
    *outData = static_cast<TessContext*>(polygonData)->NewVertex(coords[0], coords[1]);
}

void GLAPIENTRY OnError(GLenum, void* polygonData)
{
    static_cast<TessContext*>(polygonData)->m_Failed = true;
}
} // namespace

bool MergeTriangleCorners(const Vector2f* corners, uint32_t count, dynamic_array<Vector2f>& vertices,
                          dynamic_array<uint16_t>& indices, uint32_t maxVertices)
{
    indices.reserve(indices.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f& p = corners[i];
        uint32_t found = vertices.size();
        for (uint32_t q = 0; q < vertices.size(); ++q)
        {
            if (std::fabs(vertices[q].x - p.x) <= 0.00001f && std::fabs(vertices[q].y - p.y) <= 0.00001f)
            {
                found = q;
                break;
            }
        }
        if (found == vertices.size())
        {
            // 16-bit indices would wrap past the limit: refuse the mesh rather than corrupt it.
            if (vertices.size() >= maxVertices || vertices.size() > 0xFFFFu)
            {
                ErrorString(kOutlineTessellationTooLarge);
                vertices.FreeStorage();
                indices.FreeStorage();
                return false;
            }
            vertices.push_back(p);
        }
        indices.push_back(static_cast<uint16_t>(found));
    }
    return true;
}

bool SpriteOutlineGenerator::Tessellate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices,
                                        bool snapToPixels) const
{
    if (m_Contours.empty())
        return true;
    vertices.FreeStorage();
    indices.FreeStorage();

    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    TessContext context;
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);

    gluTessBeginPolygon(tess, &context);
    dynamic_array<OutlineVertex> points(kMemTempAlloc);
    for (const OutlineContour& contour : m_Contours)
    {
        points = contour.m_Points;
        RemoveCollinearPoints(points);
        if (points.empty())
            continue;
        gluTessBeginContour(tess);
        for (const OutlineVertex& p : points)
        {
            TessVertex* v = context.NewVertex(p.x, p.y);
            gluTessVertex(tess, v->m_Coords, v);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    if (context.m_Failed || context.m_Corners.size() % 3 != 0)
        return false;

    dynamic_array<Vector2f> corners(kMemTempAlloc);
    corners.reserve(context.m_Corners.size());
    for (const TessVertex* corner : context.m_Corners)
        corners.push_back(Vector2f(static_cast<float>(corner->m_Coords[0]), static_cast<float>(corner->m_Coords[1])));
    if (!MergeTriangleCorners(corners.data(), corners.size(), vertices, indices, kOutlineMaxTessellationVertices))
        return false;
    if (snapToPixels)
    {
        for (Vector2f& v : vertices)
            v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
    }
    return true;
}

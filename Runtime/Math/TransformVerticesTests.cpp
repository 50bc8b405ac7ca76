#include "Runtime/Math/TransformVertices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<float> Transform(const Matrix4x4f& m, const std::vector<float>& source, uint32_t sourceFloats,
                             uint32_t flags, const std::vector<uint8_t>& extra = {}, uint32_t extraSize = 0,
                             uint32_t color = 0)
{
    const uint32_t count = static_cast<uint32_t>(source.size()) / sourceFloats;
    const uint32_t stride = TransformVerticesDestinationStride(flags, extraSize);
    std::vector<float> out(count * stride / 4 + 1, -99.0f); // one guard float
    uint8_t* end = TransformVertices(reinterpret_cast<uint8_t*>(out.data()), m, count,
                                     reinterpret_cast<const uint8_t*>(source.data()), sourceFloats * 4,
                                     extra.empty() ? nullptr : extra.data(), extraSize, extraSize, flags, color);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(out.data()) + count * stride, end);
    EXPECT_EQ(-99.0f, out.back()) << "written past the vertices";
    out.pop_back();
    return out;
}
} // namespace

TEST(TransformVertices, CountZeroWritesNothing)
{
    float guard = 5.0f;
    const float source[3] = {1, 2, 3};
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&guard),
              TransformVertices(reinterpret_cast<uint8_t*>(&guard), Matrix4x4f::Identity(), 0,
                                reinterpret_cast<const uint8_t*>(source), 12, nullptr, 0, 0, 0x1F, 0));
    EXPECT_EQ(5.0f, guard);
}

TEST(TransformVertices, PositionsNormalsAndTangentsOfEachSourceLayout)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 3, 4));
    m.SetPosition(Vector3f(10, 20, 30));
    // Position, normal, tangent (w kept).
    EXPECT_EQ((std::vector<float>{12, 23, 34, 2, 0, 0, 0, 3, 0, 0.5f}),
              Transform(m, {1, 1, 1, 1, 0, 0, 0, 1, 0, 0.5f}, 10,
                        kTransformVertexNormals | kTransformVertexTangents));
    EXPECT_EQ((std::vector<float>{12, 20, 30, 0, 0, 4}), Transform(m, {1, 0, 0, 0, 0, 1}, 6, kTransformVertexNormals));
    EXPECT_EQ((std::vector<float>{10, 20, 30, 0, 0, 4, -1}),
              Transform(m, {0, 0, 0, 0, 0, 1, -1}, 7, kTransformVertexTangents));
    // The source stride may carry more than the layout: the rest is skipped.
    EXPECT_EQ((std::vector<float>{12, 20, 30, 10, 23, 30}), Transform(m, {1, 0, 0, 7, 0, 1, 0, 7}, 4, 0));
    // The inverse transpose turns a scaled normal the other way.
    EXPECT_EQ((std::vector<float>{12, 20, 30, 0.5f, 0, 0}),
              Transform(m, {1, 0, 0, 1, 0, 0}, 6, kTransformVertexNormals | kTransformVertexInverseTransposeNormals));
}

TEST(TransformVertices, MirroringMovesPositionsOnly)
{
    const uint32_t flags = kTransformVertexNormals | kTransformVertexMirrorX;
    EXPECT_EQ((std::vector<float>{-1, 2, 3, 1, 0, 0}), Transform(Matrix4x4f::Identity(), {1, 2, 3, 1, 0, 0}, 6, flags));
    EXPECT_EQ((std::vector<float>{1, -2, 3}), Transform(Matrix4x4f::Identity(), {1, 2, 3}, 3, kTransformVertexMirrorY));
}

TEST(TransformVertices, GeneratedChannelsColourExtraBytesAndEmptyUV)
{
    const uint32_t make = kTransformVertexMakeNormal | kTransformVertexMakeTangent;
    EXPECT_EQ((std::vector<float>{1, 2, 3, 0, 0, 1, 1, 0, 0, 1}),
              Transform(Matrix4x4f::Identity(), {1, 2, 3}, 3, make));
    EXPECT_EQ((std::vector<float>{1, 2, 3, 0, 0, -1, 1, 0, 0, -1}),
              Transform(Matrix4x4f::Identity(), {1, 2, 3}, 3, make | kTransformVertexNegativeFacing));

    // Two vertices: colour, 8 copied bytes, then two zero floats each.
    std::vector<uint8_t> extra(16);
    const float uv[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(extra.data(), uv, 16);
    const uint32_t color = 0x11223344u;
    float colorAsFloat;
    std::memcpy(&colorAsFloat, &color, 4);
    const std::vector<float> out = Transform(Matrix4x4f::Identity(), {1, 2, 3, 4, 5, 6}, 3,
                                             kTransformVertexMakeColor | kTransformVertexAppendUV, extra, 8, color);
    ASSERT_EQ(16u, out.size());
    EXPECT_EQ((std::vector<float>{1, 2, 3}), std::vector<float>(out.begin(), out.begin() + 3));
    EXPECT_EQ(0, std::memcmp(&out[3], &color, 4));
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f, 0, 0, 4, 5, 6}), std::vector<float>(out.begin() + 4, out.begin() + 11));
    EXPECT_EQ((std::vector<float>{0.75f, 1.0f, 0, 0}), std::vector<float>(out.begin() + 12, out.end()));
}

TEST(TransformVertices, ExtraBlocksOfEverySizeAreCopiedWhole)
{
    for (uint32_t size : {4u, 8u, 12u, 16u, 20u, 28u})
    {
        std::vector<uint8_t> extra(2 * 32);
        for (size_t i = 0; i < extra.size(); ++i)
            extra[i] = uint8_t(i + 1);
        const std::vector<float> out =
            Transform(Matrix4x4f::Identity(), {1, 2, 3, 4, 5, 6}, 3, 0, extra, size);
        const uint32_t floats = 3 + size / 4;
        ASSERT_EQ(2 * floats, out.size()) << size;
        // The second vertex's block starts one extra stride (here the size itself) further on.
        EXPECT_EQ(0, std::memcmp(&out[3], extra.data(), size)) << size;
        EXPECT_EQ(0, std::memcmp(&out[floats + 3], extra.data() + size, size)) << size;
        EXPECT_EQ(4.0f, out[floats]) << size;
    }
}

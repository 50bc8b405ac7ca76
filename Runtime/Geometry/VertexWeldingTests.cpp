#include "Runtime/Geometry/VertexWelding.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
template <class T>
dynamic_array<T> Array(std::initializer_list<T> values)
{
    dynamic_array<T> result;
    for (const T& value : values)
        result.push_back(value);
    return result;
}

template <class T>
std::vector<T> Vector(const dynamic_array<T>& values)
{
    return std::vector<T>(values.begin(), values.end());
}

const Vector3f A(1, 2, 3), B(-1, 0, 4), C(0.5f, 0.5f, -2);

TEST(VertexWelding, WorkedExampleKeepsFirstOccurrences)
{
    dynamic_array<Vector3f> positions = Array({A, B, A, C});
    dynamic_array<int32_t> indices = Array<int32_t>({0, 1, 2, 2, 3, 0});
    dynamic_array<int32_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0].x, A.x);
    EXPECT_EQ(positions[1].x, B.x);
    EXPECT_EQ(positions[2].z, C.z);
    EXPECT_EQ(Vector(remap), (std::vector<int32_t>{0, 1, 0, 2}));
    EXPECT_EQ(Vector(indices), (std::vector<int32_t>{0, 1, 0, 0, 2, 0}));
}

TEST(VertexWelding, NothingToMerge)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::vector<Vector3f> positions;
    };
    const Case cases[] = {
        {{}},
        {{A}},
        {{A, B, C}},
        {{Vector3f(nan, 0, 0), Vector3f(nan, 0, 0), Vector3f(0, nan, 1)}}, // NaN never equals itself
    };
    for (const Case& c : cases)
    {
        dynamic_array<Vector3f> positions;
        for (const Vector3f& p : c.positions)
            positions.push_back(p);
        dynamic_array<int32_t> indices;
        for (size_t i = 0; i < c.positions.size(); ++i)
            indices.push_back(static_cast<int32_t>(c.positions.size() - 1 - i));
        const std::vector<int32_t> before = Vector(indices);
        dynamic_array<int32_t> remap;
        EXPECT_FALSE(WeldVertices(positions, indices, remap));
        EXPECT_EQ(positions.size(), c.positions.size());
        EXPECT_EQ(Vector(indices), before);
        ASSERT_EQ(remap.size(), c.positions.size());
        for (uint32_t i = 0; i < remap.size(); ++i)
            EXPECT_EQ(remap[i], static_cast<int32_t>(i));
    }
}

TEST(VertexWelding, AttributesKeepNearlyEqualVerticesApart)
{
    WeldVertexAttributes first = {{0.25f, 1, 2, 3}, {7, 8, 9, 10}};
    WeldVertexAttributes farther = first;
    farther.floats[0] += 2e-6f;
    WeldVertexAttributes closer = first;
    closer.floats[3] += 5e-7f;
    WeldVertexAttributes otherInt = first;
    otherInt.ints[2] = 0;

    dynamic_array<Vector3f> positions = Array({A, A, A, A});
    dynamic_array<WeldVertexAttributes> attributes = Array({first, farther, closer, otherInt});
    dynamic_array<int32_t> indices = Array<int32_t>({3, 2, 1, 0});
    dynamic_array<int32_t> remap;
    EXPECT_TRUE(WeldVertexArrays(positions, attributes, indices, remap));
    EXPECT_EQ(Vector(remap), (std::vector<int32_t>{0, 1, 0, 2}));
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(attributes[1].floats[0], farther.floats[0]);
    EXPECT_EQ(attributes[2].ints[2], 0);
    EXPECT_EQ(Vector(indices), (std::vector<int32_t>{2, 0, 1, 0}));

    // Without attributes the same positions become one vertex.
    dynamic_array<Vector3f> plain = Array({A, A, A, A});
    dynamic_array<int32_t> plainIndices = Array<int32_t>({3, 2, 1, 0});
    EXPECT_TRUE(WeldVertices(plain, plainIndices, remap));
    EXPECT_EQ(plain.size(), 1u);
    EXPECT_EQ(Vector(plainIndices), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST(VertexWelding, RefusedInputChangesNothing)
{
    struct Case
    {
        std::vector<int32_t> indices;
        size_t attributeCount;
        const char* message;
    };
    const Case cases[] = {
        {{0, 1, 4}, 0, "WeldVertexArrays: vertex index out of range"},
        {{0, -1, 2}, 0, "WeldVertexArrays: vertex index out of range"},
        {{0, 1, 2}, 2, "WeldVertexArrays: attribute count differs from vertex count"},
    };
    for (const Case& c : cases)
    {
        LogTestCapture log;
        dynamic_array<Vector3f> positions = Array({A, B, A, C});
        dynamic_array<WeldVertexAttributes> attributes;
        attributes.resize_initialized(static_cast<uint32_t>(c.attributeCount));
        dynamic_array<int32_t> indices;
        for (int32_t index : c.indices)
            indices.push_back(index);
        dynamic_array<int32_t> remap = Array<int32_t>({42});
        EXPECT_FALSE(WeldVertexArrays(positions, attributes, indices, remap));
        EXPECT_EQ(positions.size(), 4u);
        EXPECT_EQ(Vector(indices), c.indices);
        EXPECT_EQ(Vector(remap), (std::vector<int32_t>{42}));
        EXPECT_TRUE(log.HasEntry(kLogTypeError, c.message)) << c.message;
    }
}

TEST(VertexWelding, LargeGridWithEveryVertexRepeated)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<int32_t> indices;
    const int32_t unique = 1000;
    for (int32_t copy = 0; copy < 3; ++copy)
    {
        for (int32_t i = 0; i < unique; ++i)
        {
            positions.push_back(Vector3f(float(i % 10), float(i / 10 % 10), float(i / 100)));
            indices.push_back(copy * unique + i);
        }
    }
    dynamic_array<int32_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), uint32_t(unique));
    for (uint32_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(indices[i], int32_t(i % unique));
}
} // namespace

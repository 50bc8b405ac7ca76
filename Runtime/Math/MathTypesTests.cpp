#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/MathTestUtilities.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

TEST(MathTypes, LayoutsArePackedFloatsInDeclaredOrder)
{
    static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Vector4f) == 16);
    static_assert(sizeof(Quaternionf) == 16 && offsetof(Quaternionf, w) == 12);
    static_assert(sizeof(Matrix4x4f) == 64 && sizeof(AABB) == 24 && offsetof(AABB, m_Extent) == 12);
    static_assert(sizeof(ColorRGBA) == 16 && sizeof(Color32) == 4 && sizeof(RectInt) == 16);
    static_assert(sizeof(FrustumPlanes) == 24);
    const Color32 white(255, 255, 255, 255);
    EXPECT_EQ(white.GetPacked(), 0xFFFFFFFFu);
    EXPECT_EQ(Color32(1, 2, 3, 4).GetPacked(), 0x04030201u);
    const AABBMinMax empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(std::isinf(empty.m_Min.x) && empty.m_Min.x > 0 && empty.m_Max.z < 0);
}

TEST(MathTypes, TransferVisitsSerializedFieldNames)
{
    auto namesOf = [](auto value) {
        RecordingTransfer t;
        value.Transfer(t);
        std::vector<std::string> names;
        for (const auto& f : t.fields)
            names.push_back(f.name);
        return names;
    };
    EXPECT_EQ(namesOf(Vector3f(1, 2, 3)), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(namesOf(Quaternionf(0, 0, 0, 1)), (std::vector<std::string>{"x", "y", "z", "w"}));
    EXPECT_EQ(namesOf(ColorRGBA(1, 1, 1, 1)), (std::vector<std::string>{"r", "g", "b", "a"}));
    EXPECT_EQ(namesOf(Rectf(0, 0, 1, 1)), (std::vector<std::string>{"x", "y", "width", "height"}));
    RecordingTransfer box;
    AABB aabb(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    aabb.Transfer(box);
    EXPECT_EQ(box.scopes, (std::vector<std::string>{"m_Center", "m_Extent"}));
    EXPECT_EQ(box.fields.size(), 6u);
    EXPECT_STREQ(Matrix4x4f::GetTypeString(), "Matrix4x4f");
}

TEST(MathTypes, MatrixTransferListsRowsWhileMemoryHoldsColumns)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i);
    RecordingTransfer writer;
    m.Transfer(writer);
    ASSERT_EQ(writer.fields.size(), 16u);
    EXPECT_EQ(writer.fields[1].name, "e01");
    EXPECT_EQ(writer.fields[1].value, 4.0); // row 0, column 1
    EXPECT_EQ(writer.fields[4].name, "e10");
    EXPECT_EQ(writer.fields[4].value, 1.0);
    EXPECT_EQ(writer.fields[15].name, "e33");

    Matrix4x4f back;
    back.SetZero();
    writer.reading = true;
    back.Transfer(writer);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back[i], m[i]);
}

TEST(MathTypes, ColorConversions)
{
    EXPECT_EQ(ToColor32(ColorRGBA(1.2f, -0.1f, 0.5f, 1.0f)), Color32(255, 0, 128, 255));
    EXPECT_EQ(ToColor32(ColorRGBA(NAN, 0.0f, 0.0f, 1.0f)).r, 0); // NaN clamps to 0, never undefined
    const ColorRGBA c = ToColorRGBA(Color32(255, 0, 51, 255));
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
}

TEST(MathTypes, GammaToLinearSpaceBranches)
{
    // Worked values, not the formula: 0.04045 / 12.92, -0.5 / 12.92, (0.555 / 1.055)^2.4 and 2^2.2.
    EXPECT_EQ(GammaToLinearSpace(0.04045f), 0.00313080495f);
    EXPECT_EQ(GammaToLinearSpace(-0.5f), -0.0386996904f);
    EXPECT_NEAR(GammaToLinearSpace(0.5f), 0.2140f, 1e-4f);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), 0.214041140f);
    EXPECT_EQ(GammaToLinearSpace(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(2.0f), 4.59479342f); // the power 2.2, not the curve's 2.4
    EXPECT_NEAR(GammaToLinearSpace(2.0f), 4.5948f, 1e-4f);
    EXPECT_TRUE(std::isnan(GammaToLinearSpace(NAN)));
}

TEST(MathTypes, RectfToRectIntRounding)
{
    struct Case
    {
        Rectf in;
        RectInt expected;
    };
    const Case cases[] = {
        {Rectf(0.4f, 0.6f, 10.2f, 5.5f), RectInt{0, 1, 11, 5}},
        {Rectf(-2.7f, 0.0f, 1.0f, 1.0f), RectInt{-3, 0, 2, 1}},
        {Rectf(-3.5f, -0.8f, 0.0f, 0.0f), RectInt{-4, -1, 1, 1}}, // t = -3 gives -4 while the far edge -3 stays -3
        {Rectf(0.0f, 0.0f, 1920.0f, 1080.0f), RectInt{0, 0, 1920, 1080}},
        {Rectf(NAN, 1e30f, 1.0f, 1.0f), RectInt{0, INT32_MAX, 0, 0}}, // saturates instead of undefined casts
    };
    for (const Case& c : cases)
    {
        const RectInt r = RectfToRectInt(c.in);
        EXPECT_EQ(r.x, c.expected.x) << c.in.x;
        EXPECT_EQ(r.y, c.expected.y) << c.in.y;
        if (!std::isnan(c.in.x) && c.in.y < 1e20f)
        {
            EXPECT_EQ(r.width, c.expected.width) << c.in.x;
            EXPECT_EQ(r.height, c.expected.height) << c.in.y;
        }
    }
}

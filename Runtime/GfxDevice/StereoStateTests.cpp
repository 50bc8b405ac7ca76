#include "Runtime/GfxDevice/StereoState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// Records the uploads and rectangles a back end's stereo implementation receives.
class RecordingStereoBackend : public StereoBackend
{
public:
    std::vector<std::string> calls;
    void ApplyViewport(const RectInt& r) override { calls.push_back("viewport " + std::to_string(r.x)); }
    void PrepareScissorRects() override { calls.push_back("prepare scissors"); }
    void ApplyScissorRect(const RectInt& r) override { calls.push_back("scissor " + std::to_string(r.x)); }
    void MakeEyeCurrent(int32_t eye, bool) override { calls.push_back("eye " + std::to_string(eye)); }
    void Reserved() override {}
    void UploadBlock(bool perEye, const StereoConstantBlock*) override
    {
        calls.push_back(std::string("block ") + (perEye ? "per-eye" : "both"));
    }
    void UploadMatrix(bool perEye, int32_t offset, const Matrix4x4f*) override
    {
        calls.push_back(std::string("matrix ") + (perEye ? "per-eye " : "both ") + std::to_string(offset));
    }
    void UploadVector(bool perEye, int32_t offset, const float*) override
    {
        calls.push_back(std::string("vector ") + (perEye ? "per-eye " : "both ") + std::to_string(offset));
    }
    void DrawHook(int32_t) override {}
};

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

bool Same(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

class StereoStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().usesOpenGLTextureCoords = true;
        GetGraphicsCaps().usesReverseZ = false;
        m_Device.GetStereoState().Bind(&m_Backend, m_Device);
    }
    void TearDown() override { GetGraphicsCaps() = m_Caps; }
    const StereoConstantBlock& Block(bool perEye) { return m_Device.GetStereoState().GetBlock(perEye); }

    GraphicsCaps m_Caps = GetGraphicsCaps();
    NullGfxDevice m_Device;
    RecordingStereoBackend m_Backend;
};
} // namespace

TEST_F(StereoStateTest, BindingResetsTheEyes)
{
    EXPECT_EQ(m_Device.GetStereoState().GetCurrentEye(), kStereoEyeBoth);
    EXPECT_EQ(m_Device.GetActiveStereoEye(), 3);
    Matrix4x4f unset;
    m_Device.GetStereoMatrix(1, kStereoMatrixView, unset);
    EXPECT_TRUE(Same(unset, Matrix4x4f::Identity())); // never unwritten memory
}

TEST_F(StereoStateTest, BothEyesViewGoesToSlotZeroOfItsOwnBlock)
{
    const Matrix4x4f view = Translation(1, 2, 3);
    m_Device.SetStereoMatrix(kStereoEyeBoth, kStereoMatrixView, view);
    EXPECT_TRUE(Same(Block(false).ReadMatrix(kStereoConstantView), view));
    EXPECT_FLOAT_EQ(Block(false).ReadMatrix(kStereoConstantInverseView).m_Data[12], -1.0f);
    const StereoConstantBlock untouched = {};
    EXPECT_EQ(std::memcmp(&Block(true), &untouched, sizeof(untouched)), 0);
    // The state's view-projection is recomputed before the block receives the view, and again after.
    EXPECT_EQ(m_Backend.calls, (std::vector<std::string>{"matrix both 384", "matrix both 128", "matrix both 256",
                                                         "matrix both 384"}));
}

TEST_F(StereoStateTest, ProjectionWaitsForTheNextViewProjection)
{
    const Matrix4x4f view = Translation(0, 0, -5);
    m_Device.SetStereoMatrix(kStereoEyeRight, kStereoMatrixView, view);
    Matrix4x4f before;
    m_Device.GetStereoMatrix(kStereoEyeRight, kStereoMatrixViewProjection, before);
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    m_Device.SetStereoMatrix(kStereoEyeRight, kStereoMatrixProjection, projection);
    Matrix4x4f after;
    m_Device.GetStereoMatrix(kStereoEyeRight, kStereoMatrixViewProjection, after);
    EXPECT_TRUE(Same(before, after));
    Matrix4x4f passed;
    m_Device.GetStereoMatrix(kStereoEyeRight, kStereoMatrixProjection, passed);
    EXPECT_TRUE(Same(passed, projection));
    m_Device.CalculateStereoViewProjection(kStereoEyeRight);
    m_Device.GetStereoMatrix(kStereoEyeRight, kStereoMatrixViewProjection, after);
    Matrix4x4f expected;
    MultiplyMatrices4x4(projection, view, expected);
    EXPECT_TRUE(Same(after, expected));
    EXPECT_TRUE(Same(Block(true).ReadMatrix(kStereoConstantViewProjection + 64), expected));
}

TEST_F(StereoStateTest, UnsupportedKindReportsBothStagesAndChangesNothing)
{
    LogTestCapture capture;
    m_Device.SetStereoMatrix(kStereoEyeLeft, kStereoMatrixViewProjection, Translation(1, 1, 1));
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Trying to set an unsupported stereo matrix.",
                                                            "Invalid param to SetStereoMatrix()"}));
    EXPECT_TRUE(m_Backend.calls.empty());
    Matrix4x4f out = Translation(9, 9, 9);
    m_Device.GetStereoMatrix(kStereoEyeLeft, 2, out);
    EXPECT_TRUE(capture.HasEntry("Trying to get an unsupported stereo matrix."));
    EXPECT_FLOAT_EQ(out.m_Data[12], 9.0f);
}

TEST_F(StereoStateTest, CameraToWorldStoresTheEyePosition)
{
    m_Device.SetStereoMatrix(kStereoEyeLeft, kStereoMatrixCameraToWorld, Translation(1, 2, 3));
    float position[4];
    std::memcpy(position, Block(true).bytes + kStereoConstantEyePosition, sizeof(position));
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 2.0f);
    EXPECT_EQ(position[2], 3.0f);
    EXPECT_EQ(position[3], 1.0f);
    EXPECT_EQ(m_Backend.calls, (std::vector<std::string>{"matrix per-eye 896", "vector per-eye 1024"}));
    Matrix4x4f out;
    m_Device.GetStereoMatrix(kStereoEyeLeft, kStereoMatrixCameraToWorld, out);
    EXPECT_FLOAT_EQ(out.m_Data[13], 2.0f);
}

TEST_F(StereoStateTest, ViewportsScissorsEyeSwitchAndSavedConstants)
{
    StereoState& state = m_Device.GetStereoState();
    m_Device.SetStereoViewport(0, RectInt{10, 0, 5, 5});
    m_Device.SetStereoViewport(1, RectInt{20, 0, 5, 5});
    EXPECT_EQ(m_Device.GetStereoViewport(1).x, 20);
    const RectInt scissors[2] = {{30, 0, 1, 1}, {40, 0, 1, 1}};
    m_Device.SetStereoScissorRects(scissors);
    state.SwitchEye();
    state.SwitchEye();
    EXPECT_EQ(m_Backend.calls, (std::vector<std::string>{"prepare scissors", "scissor 30", "viewport 10", "eye 0",
                                                         "viewport 20", "eye 1"}));
    m_Device.SetStereoMatrix(kStereoEyeLeft, kStereoMatrixKind16, Translation(1, 0, 0));
    m_Device.SaveStereoConstants();
    EXPECT_TRUE(state.AreConstantsSaved());
    m_Device.SetStereoMatrix(kStereoEyeLeft, kStereoMatrixKind16, Translation(2, 0, 0));
    m_Backend.calls.clear();
    m_Device.RestoreStereoConstants();
    EXPECT_FALSE(state.AreConstantsSaved());
    EXPECT_FLOAT_EQ(Block(true).ReadMatrix(kStereoConstantKind16).m_Data[12], 1.0f);
    EXPECT_EQ(m_Backend.calls, (std::vector<std::string>{"block per-eye"}));
}

TEST(MatrixStack, DepthLimitsAndTop)
{
    LogTestCapture capture;
    MatrixStack stack;
    stack.Pop();
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Matrix stack empty"}));
    EXPECT_TRUE(Same(stack.GetTop(), Matrix4x4f::Identity()));
    // A push stores the matrix under the new top, so a push and a pop give the pushed matrix back.
    stack.Push(Translation(1, 0, 0));
    EXPECT_TRUE(Same(stack.GetTop(), Matrix4x4f::Identity()));
    stack.Pop();
    EXPECT_FLOAT_EQ(stack.GetTop().m_Data[12], 1.0f);
    // Fifteen pushes reach depth 16; the sixteenth is refused.
    for (int i = 0; i < 15; ++i)
        stack.Push(Translation(float(i), 0, 0));
    EXPECT_EQ(stack.GetDepth(), 16);
    EXPECT_TRUE(capture.Messages().size() == 1);
    stack.Push(Translation(99, 0, 0));
    EXPECT_EQ(stack.GetDepth(), 16);
    EXPECT_EQ(capture.Messages().back(), "Matrix stack full depth reached");
}

// Stereo matrices and constant blocks of a device, and the matrix stack.
#include "Runtime/GfxDevice/StereoState.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kUnsupportedSetStereoMatrixMessage = "Trying to set an unsupported stereo matrix.";
const char* const kInvalidSetStereoMatrixMessage = "Invalid param to SetStereoMatrix()";
const char* const kUnsupportedGetStereoMatrixMessage = "Trying to get an unsupported stereo matrix.";
const char* const kMatrixStackFullMessage = "Matrix stack full depth reached";
const char* const kMatrixStackEmptyMessage = "Matrix stack empty";

namespace
{
class NullStereoBackend : public StereoBackend
{
public:
    void ApplyViewport(const RectInt&) override {}
    void PrepareScissorRects() override {}
    void ApplyScissorRect(const RectInt&) override {}
    void MakeEyeCurrent(int32_t, bool) override {}
    void Reserved() override {}
    void UploadBlock(bool, const StereoConstantBlock*) override {}
    void UploadMatrix(bool, int32_t, const Matrix4x4f*) override {}
    void UploadVector(bool, int32_t, const float*) override {}
    void DrawHook(int32_t) override {}
};

int32_t SlotOf(int32_t eye)
{
    return eye == kStereoEyeRight ? 1 : 0;
}

// The per-kind matrix slot of the state, or -1 for kinds that are not stored.
int32_t StoredSlotKind(int32_t kind)
{
    switch (kind)
    {
        case kStereoMatrixKind4: return StereoState::kSlotKind4;
        case kStereoMatrixCameraToWorld: return StereoState::kSlotKind5;
        case kStereoMatrixKind16: return StereoState::kSlotKind16;
        case kStereoMatrixKind17: return StereoState::kSlotKind17;
        default: return -1;
    }
}

int32_t BlockOffsetOfKind(int32_t kind)
{
    switch (kind)
    {
        case kStereoMatrixKind4: return kStereoConstantKind4;
        case kStereoMatrixCameraToWorld: return kStereoConstantCameraToWorld;
        case kStereoMatrixKind16: return kStereoConstantKind16;
        case kStereoMatrixKind17: return kStereoConstantKind17;
        default: return -1;
    }
}

GfxDevice& ProjectionDevice(GfxDevice* owner)
{
    GfxDevice* underlying = GetUnderlyingGfxDevice();
    return underlying != nullptr ? *underlying : *owner;
}
} // namespace

StereoBackend& GetDefaultStereoBackend()
{
    static NullStereoBackend s_Backend;
    return s_Backend;
}

Matrix4x4f StereoConstantBlock::ReadMatrix(int32_t offset) const
{
    Matrix4x4f matrix;
    std::memcpy(matrix.m_Data, bytes + offset, sizeof(matrix.m_Data));
    return matrix;
}

void StereoConstantBlock::WriteMatrix(int32_t offset, const Matrix4x4f& matrix)
{
    std::memcpy(bytes + offset, matrix.m_Data, sizeof(matrix.m_Data));
}

StereoState::StereoState() : m_Backend(&GetDefaultStereoBackend())
{
    std::memset(&m_BothEyesBlock, 0, sizeof(m_BothEyesBlock));
    std::memset(&m_PerEyeBlock, 0, sizeof(m_PerEyeBlock));
    std::memset(&m_SavedPerEyeBlock, 0, sizeof(m_SavedPerEyeBlock));
    std::memset(m_Viewports, 0, sizeof(m_Viewports));
    std::memset(m_ScissorRects, 0, sizeof(m_ScissorRects));
    // Identity rather than unwritten memory: a reader before the first set sees a defined matrix.
    for (auto& pair : m_Matrices)
        for (Matrix4x4f& matrix : pair)
            matrix.SetIdentity();
}

void StereoState::Bind(StereoBackend* backend, GfxDevice& device)
{
    if (backend != nullptr)
        m_Backend = backend;
    m_Device = &device;
    device.SetStereoTargetEye(0);
    m_CurrentEye = kStereoEyeBoth;
    device.SetActiveStereoEye(3);
    m_ConstantsSaved = false;
}

void StereoState::SwitchEye()
{
    m_CurrentEye = m_CurrentEye != 0 ? 0 : 1;
    m_Backend->ApplyViewport(m_Viewports[m_CurrentEye]);
    if (m_Device != nullptr && m_Device->IsScissorEnabled())
        m_Backend->ApplyScissorRect(m_ScissorRects[m_CurrentEye]);
    m_Backend->MakeEyeCurrent(m_CurrentEye, true);
}

void StereoState::SetMatrix(int32_t eye, int32_t kind, const Matrix4x4f& matrix)
{
    const int32_t s = SlotOf(eye);
    const bool perEye = eye != kStereoEyeBoth;
    StereoConstantBlock& block = GetBlock(perEye);
    const bool openGL = GetGraphicsCaps().usesOpenGLTextureCoords;
    const bool invert = m_Device != nullptr && m_Device->GetInvertProjectionMatrix();

    // Stage 1: the state's own matrices.
    if (kind == kStereoMatrixProjection)
    {
        m_Matrices[kSlotProjection][s] = matrix;
        m_Matrices[kSlotDeviceProjection][s] = matrix;
        if (m_Device != nullptr)
            ProjectionDevice(m_Device).CalculateDeviceProjectionMatrix(m_Matrices[kSlotDeviceProjection][s], openGL,
                                                                       invert);
    }
    else if (kind == kStereoMatrixView)
    {
        m_Matrices[kSlotView][s] = matrix;
        CalculateViewProjection(eye);
    }
    else if (StoredSlotKind(kind) >= 0)
        m_Matrices[StoredSlotKind(kind)][s] = matrix;
    else
        ErrorString(kUnsupportedSetStereoMatrixMessage);

    // Stage 2: the eye's constant block.
    if (kind == kStereoMatrixProjection)
    {
        Matrix4x4f adjusted = matrix;
        if (m_Device != nullptr)
            m_Device->CalculateDeviceProjectionMatrix(adjusted, openGL, invert);
        const int32_t offset = kStereoConstantDeviceProjection + 64 * s;
        block.WriteMatrix(offset, adjusted);
        m_Backend->UploadMatrix(perEye, offset, &adjusted);
    }
    else if (kind == kStereoMatrixView)
    {
        const int32_t viewOffset = kStereoConstantView + 64 * s;
        const int32_t inverseOffset = kStereoConstantInverseView + 64 * s;
        Matrix4x4f inverse;
        matrix.InvertAffine(inverse);
        block.WriteMatrix(viewOffset, matrix);
        block.WriteMatrix(inverseOffset, inverse);
        m_Backend->UploadMatrix(perEye, viewOffset, &matrix);
        m_Backend->UploadMatrix(perEye, inverseOffset, &inverse);
        CalculateViewProjection(eye);
    }
    else if (BlockOffsetOfKind(kind) >= 0)
    {
        const int32_t offset = BlockOffsetOfKind(kind) + 64 * s;
        block.WriteMatrix(offset, matrix);
        m_Backend->UploadMatrix(perEye, offset, &matrix);
        if (kind == kStereoMatrixCameraToWorld)
        {
            const float position[4] = {matrix.m_Data[12], matrix.m_Data[13], matrix.m_Data[14], 1.0f};
            const int32_t positionOffset = kStereoConstantEyePosition + 16 * s;
            std::memcpy(block.bytes + positionOffset, position, sizeof(position));
            m_Backend->UploadVector(perEye, positionOffset, position);
        }
    }
    else
        ErrorString(kInvalidSetStereoMatrixMessage);
}

void StereoState::GetMatrix(int32_t eye, int32_t kind, Matrix4x4f& out) const
{
    const int32_t s = SlotOf(eye);
    switch (kind)
    {
        case kStereoMatrixProjection: out = m_Matrices[kSlotProjection][s]; return;
        case kStereoMatrixView: out = m_Matrices[kSlotView][s]; return;
        case kStereoMatrixViewProjection: out = m_Matrices[kSlotViewProjection][s]; return;
        default: break;
    }
    if (StoredSlotKind(kind) >= 0)
        out = m_Matrices[StoredSlotKind(kind)][s];
    else
        ErrorString(kUnsupportedGetStereoMatrixMessage);
}

void StereoState::CalculateViewProjection(int32_t eye)
{
    const int32_t s = SlotOf(eye);
    const bool perEye = eye != kStereoEyeBoth;
    MultiplyMatrices4x4(m_Matrices[kSlotDeviceProjection][s], m_Matrices[kSlotView][s],
                        m_Matrices[kSlotViewProjection][s]);
    StereoConstantBlock& block = GetBlock(perEye);
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(block.ReadMatrix(kStereoConstantDeviceProjection + 64 * s),
                        block.ReadMatrix(kStereoConstantView + 64 * s), viewProjection);
    const int32_t offset = kStereoConstantViewProjection + 64 * s;
    block.WriteMatrix(offset, viewProjection);
    m_Backend->UploadMatrix(perEye, offset, &viewProjection);
}

void StereoState::SetViewport(int32_t eye, const RectInt& rect)
{
    if (eye != kStereoEyeLeft && eye != kStereoEyeRight)
        return;
    m_Viewports[eye] = rect;
    if (m_Device != nullptr && m_Device->GetContextData().stereoTargetEye == 1 && eye == m_CurrentEye)
        m_Backend->ApplyViewport(rect);
}

void StereoState::SetScissorRects(const RectInt rects[2])
{
    m_Backend->PrepareScissorRects();
    m_ScissorRects[0] = rects[0];
    m_ScissorRects[1] = rects[1];
    // Before the first eye switch the current eye is "both": the left eye's rectangle stands for it.
    m_Backend->ApplyScissorRect(m_ScissorRects[m_CurrentEye == 1 ? 1 : 0]);
}

void StereoState::SaveConstants()
{
    m_SavedPerEyeBlock = m_PerEyeBlock;
    m_ConstantsSaved = true;
}

void StereoState::RestoreConstants()
{
    m_PerEyeBlock = m_SavedPerEyeBlock;
    m_Backend->UploadBlock(true, &m_PerEyeBlock);
    m_ConstantsSaved = false;
}

void StereoState::UploadDeviceProjection()
{
    if (m_Device == nullptr)
        return;
    const Matrix4x4f* builtins = m_Device->GetBuiltinMatrixParams();
    m_BothEyesBlock.WriteMatrix(kStereoConstantDeviceProjection, builtins[kBuiltinMatrixProjection]);
    m_Backend->UploadMatrix(false, kStereoConstantDeviceProjection, &builtins[kBuiltinMatrixProjection]);
}

void StereoState::UploadDeviceViewMatrices()
{
    if (m_Device == nullptr)
        return;
    const Matrix4x4f* builtins = m_Device->GetBuiltinMatrixParams();
    const int32_t offsets[3] = {kStereoConstantView, kStereoConstantInverseView, kStereoConstantViewProjection};
    const int32_t indices[3] = {kBuiltinMatrixView, kBuiltinMatrixInverseView, kBuiltinMatrixViewProjection};
    for (int i = 0; i < 3; ++i)
    {
        m_BothEyesBlock.WriteMatrix(offsets[i], builtins[indices[i]]);
        m_Backend->UploadMatrix(false, offsets[i], &builtins[indices[i]]);
    }
}

void StereoState::UploadDeviceViewProjection()
{
    if (m_Device == nullptr)
        return;
    const Matrix4x4f* builtins = m_Device->GetBuiltinMatrixParams();
    m_BothEyesBlock.WriteMatrix(kStereoConstantViewProjection, builtins[kBuiltinMatrixViewProjection]);
    m_Backend->UploadMatrix(false, kStereoConstantViewProjection, &builtins[kBuiltinMatrixViewProjection]);
}

void MatrixStack::Init()
{
    // Every entry starts as identity, so the top after a push is never unwritten memory.
    for (Matrix4x4f& entry : m_Entries)
        entry.SetIdentity();
    m_Depth = 1;
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth > kMaxDepth - 1)
    {
        ErrorString(kMatrixStackFullMessage);
        return;
    }
    m_Entries[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString(kMatrixStackEmptyMessage);
        return;
    }
    --m_Depth;
}

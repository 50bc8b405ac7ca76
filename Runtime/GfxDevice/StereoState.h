// Per-eye stereo state every device embeds (matrices, viewports, scissors and the two constant blocks a
// back-end stereo implementation uploads), and the small matrix stack behind the scripting API's push and pop.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;

enum StereoEye : int32_t
{
    kStereoEyeLeft = 0,
    kStereoEyeRight = 1,
    kStereoEyeBoth = 2
};

enum StereoMatrixKind : int32_t
{
    kStereoMatrixProjection = 0,
    kStereoMatrixView = 1,
    kStereoMatrixViewProjection = 3,
    kStereoMatrixKind4 = 4,
    kStereoMatrixCameraToWorld = 5,
    kStereoMatrixKind16 = 16,
    kStereoMatrixKind17 = 17
};

// Byte offsets of the 1088-byte constant block; slot 1 of a matrix is 64 bytes after slot 0.
enum StereoConstantOffset : int32_t
{
    kStereoConstantDeviceProjection = 0,
    kStereoConstantView = 128,
    kStereoConstantInverseView = 256,
    kStereoConstantViewProjection = 384,
    kStereoConstantKind16 = 512,
    kStereoConstantKind17 = 640,
    kStereoConstantKind4 = 768,
    kStereoConstantCameraToWorld = 896,
    kStereoConstantEyePosition = 1024,
    kStereoConstantBlockSize = 1088
};

struct StereoConstantBlock
{
    uint8_t bytes[kStereoConstantBlockSize];

    Matrix4x4f ReadMatrix(int32_t offset) const;
    void WriteMatrix(int32_t offset, const Matrix4x4f& matrix);
};

// A back end's stereo implementation; the default one does nothing.
class StereoBackend
{
public:
    virtual ~StereoBackend() = default;
    virtual void ApplyViewport(const RectInt& rect) = 0;
    virtual void PrepareScissorRects() = 0;
    virtual void ApplyScissorRect(const RectInt& rect) = 0;
    virtual void MakeEyeCurrent(int32_t eye, bool flag) = 0;
    virtual void Reserved() = 0;
    virtual void UploadBlock(bool perEyeBlock, const StereoConstantBlock* block) = 0;
    virtual void UploadMatrix(bool perEyeBlock, int32_t offset, const Matrix4x4f* matrix) = 0;
    virtual void UploadVector(bool perEyeBlock, int32_t offset, const float* vector) = 0;
    virtual void DrawHook(int32_t instanceMultiplier) = 0;
};

StereoBackend& GetDefaultStereoBackend();

class StereoState
{
public:
    enum : int32_t
    {
        kSlotDeviceProjection,
        kSlotView,
        kSlotUnusedA,
        kSlotUnusedB,
        kSlotViewProjection,
        kSlotKind16,
        kSlotKind17,
        kSlotKind4,
        kSlotKind5,
        kSlotProjection,
        kSlotCount
    };

    StereoState();

    void Bind(StereoBackend* backend, GfxDevice& device);
    void SwitchEye();

    void SetMatrix(int32_t eye, int32_t kind, const Matrix4x4f& matrix);
    void GetMatrix(int32_t eye, int32_t kind, Matrix4x4f& out) const;
    void CalculateViewProjection(int32_t eye);
    void SetViewport(int32_t eye, const RectInt& rect);
    RectInt GetViewport(int32_t eye) const { return m_Viewports[eye == 1 ? 1 : 0]; }
    void SetScissorRects(const RectInt rects[2]);
    void SaveConstants();
    void RestoreConstants();

    void UploadDeviceProjection();
    void UploadDeviceViewMatrices();
    void UploadDeviceViewProjection();

    int32_t GetCurrentEye() const { return m_CurrentEye; }
    const StereoConstantBlock& GetBlock(bool perEye) const { return perEye ? m_PerEyeBlock : m_BothEyesBlock; }
    StereoConstantBlock& GetBlock(bool perEye) { return perEye ? m_PerEyeBlock : m_BothEyesBlock; }
    const StereoConstantBlock& GetSavedBlock() const { return m_SavedPerEyeBlock; }
    bool AreConstantsSaved() const { return m_ConstantsSaved; }
    const Matrix4x4f& GetEyeMatrix(int32_t slotKind, int32_t slot) const { return m_Matrices[slotKind][slot]; }
    void SetBackend(StereoBackend* backend) { m_Backend = backend != nullptr ? backend : &GetDefaultStereoBackend(); }
    void SetDevice(GfxDevice* device) { m_Device = device; }

private:
    StereoConstantBlock m_BothEyesBlock;
    StereoConstantBlock m_PerEyeBlock;
    StereoConstantBlock m_SavedPerEyeBlock;
    RectInt m_Viewports[2];
    RectInt m_ScissorRects[2];
    Matrix4x4f m_Matrices[kSlotCount][2];
    int32_t m_CurrentEye = kStereoEyeBoth;
    StereoBackend* m_Backend;
    GfxDevice* m_Device = nullptr;
    bool m_ConstantsSaved = false;
};

// Sixteen entries; Push is refused once the depth exceeds 15, Pop once it is 1.
class MatrixStack
{
public:
    enum : int32_t
    {
        kMaxDepth = 16
    };
    MatrixStack() { Init(); }
    void Init();
    void Push(const Matrix4x4f& matrix);
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Entries[m_Depth - 1]; }
    int32_t GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Entries[kMaxDepth];
    int32_t m_Depth = 1;
};

extern const char* const kUnsupportedSetStereoMatrixMessage; // "Trying to set an unsupported stereo matrix."
extern const char* const kInvalidSetStereoMatrixMessage;     // "Invalid param to SetStereoMatrix()"
extern const char* const kUnsupportedGetStereoMatrixMessage; // "Trying to get an unsupported stereo matrix."
extern const char* const kMatrixStackFullMessage;            // "Matrix stack full depth reached"
extern const char* const kMatrixStackEmptyMessage;           // "Matrix stack empty"

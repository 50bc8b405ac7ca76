// `GfxDevice`: the graphics device of the calling thread as the frame loop and the splash screen use it. The
// base answers as a null device does: always valid, nothing drawn, nothing presented. Back ends override
// what they implement; the frame loop and the splash need nothing more than these operations.
#pragma once

#include <cstdint>

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5
};

// When a drawn frame reaches the screen: at the start of the next frame, or right after drawing.
enum GfxPresentTiming : int32_t
{
    kPresentBeforeUpdate = 0,
    kPresentAfterDraw = 1
};

class GfxDevice
{
public:
    GfxDevice() = default;
    virtual ~GfxDevice() = default;
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // False while the device is lost.
    virtual bool IsValidState() { return true; }
    // One attempt to recover a lost device; false means the frame is to be skipped.
    virtual bool HandleInvalidState() { return true; }

    virtual void BeginFrame() { m_InsideFrame = true; }
    virtual void EndFrame() { m_InsideFrame = false; }
    bool IsInsideFrame() const { return m_InsideFrame; }

    // Presents the back buffer; the argument is the screen manager's blit pass, or -1.
    virtual void PresentFrameWithArgument(int32_t argument) { (void)argument; }
    virtual GfxPresentTiming GetPresentTiming() const { return kPresentBeforeUpdate; }
    virtual void ResetFrameStats() {}

    virtual void SetSRGBWrite(bool enable) { m_SRGBWrite = enable; }
    virtual bool GetSRGBWrite() const { return m_SRGBWrite; }
    virtual void SetInvertProjectionMatrix(bool invert) { (void)invert; }
    virtual void SetActiveDisplay(int32_t displayIndex) { (void)displayIndex; }
    // The eye a stereo pass draws for (0 left or mono, 1 right).
    virtual void SetStereoActiveEye(int32_t eye) { (void)eye; }

    // End-of-frame upkeep: geometry jobs, job fences, per-frame dynamic buffers.
    virtual void EndAllGeometryJobs() {}
    virtual void WaitOnJobFences() {}
    virtual void AdvanceDynamicBuffersFrame(int32_t frameNumber) { (void)frameNumber; }
    virtual void RecycleFinishedGPUFences() {}
    // Whether the end of a rendered frame runs the upkeep above.
    virtual bool NeedsFrameEndMaintenance() const { return false; }

    // Immediate-mode drawing: one primitive of the kind given with the shader pass given.
    virtual void ImmediateBegin(GfxPrimitiveType type, int32_t pass) { (void)type, (void)pass; }
    virtual void ImmediateColor(float r, float g, float b, float a) { (void)r, (void)g, (void)b, (void)a; }
    virtual void ImmediateTexCoordAll(float x, float y, float z) { (void)x, (void)y, (void)z; }
    virtual void ImmediateVertex(float x, float y, float z) { (void)x, (void)y, (void)z; }
    virtual void ImmediateEnd() {}

private:
    bool m_InsideFrame = false;
    bool m_SRGBWrite = false;
};

// The device of the calling thread; null before one is created.
GfxDevice* GetGfxDevicePtr();
bool HasGfxDevice();
// Only for the call sites that run after HasGfxDevice answered true.
GfxDevice& GetGfxDevice();
// Installs the main device (null removes it). The caller owns the device.
void SetGfxDevice(GfxDevice* device);

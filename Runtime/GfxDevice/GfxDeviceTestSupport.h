// Test helper: a graphics device that records every call as one text line, with switches for a lost device
// and for the present timing, and installs itself as the main device for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"

class RecordingGfxDevice : public GfxDevice
{
public:
    RecordingGfxDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~RecordingGfxDevice() override { SetGfxDevice(m_Previous); }

    std::vector<std::string> calls;
    bool valid = true;
    bool recovers = true;        // HandleInvalidState's answer
    bool recoveryRestores = false; // a successful recovery makes the device valid again
    GfxPresentTiming presentTiming = kPresentBeforeUpdate;
    bool frameEndMaintenance = false;
    bool recordImmediate = true;

    bool IsValidState() override { return valid; }
    bool HandleInvalidState() override
    {
        calls.push_back("HandleInvalidState");
        if (recovers && recoveryRestores)
            valid = true;
        return recovers;
    }
    void BeginFrame() override
    {
        calls.push_back("BeginFrame");
        GfxDevice::BeginFrame();
    }
    void EndFrame() override
    {
        calls.push_back("EndFrame");
        GfxDevice::EndFrame();
    }
    void PresentFrameWithArgument(int32_t argument) override
    {
        calls.push_back("Present " + std::to_string(argument));
    }
    GfxPresentTiming GetPresentTiming() const override { return presentTiming; }
    void ResetFrameStats() override { calls.push_back("ResetFrameStats"); }
    void SetSRGBWrite(bool enable) override
    {
        calls.push_back(enable ? "SetSRGBWrite 1" : "SetSRGBWrite 0");
        GfxDevice::SetSRGBWrite(enable);
    }
    void SetInvertProjectionMatrix(bool invert) override
    {
        calls.push_back(invert ? "SetInvertProjectionMatrix 1" : "SetInvertProjectionMatrix 0");
    }
    void SetActiveDisplay(int32_t index) override { calls.push_back("SetActiveDisplay " + std::to_string(index)); }
    void SetStereoActiveEye(int32_t eye) override { calls.push_back("SetStereoActiveEye " + std::to_string(eye)); }
    void EndAllGeometryJobs() override { calls.push_back("EndAllGeometryJobs"); }
    void WaitOnJobFences() override { calls.push_back("WaitOnJobFences"); }
    void AdvanceDynamicBuffersFrame(int32_t frame) override
    {
        calls.push_back("AdvanceDynamicBuffersFrame " + std::to_string(frame));
    }
    void RecycleFinishedGPUFences() override { calls.push_back("RecycleFinishedGPUFences"); }
    bool NeedsFrameEndMaintenance() const override { return frameEndMaintenance; }

    struct Vertex
    {
        float u, v, x, y;
    };
    struct Quad
    {
        int32_t pass = 0;
        float color[4] = {};
        std::vector<Vertex> vertices;
    };
    std::vector<Quad> quads;
    void ImmediateBegin(GfxPrimitiveType type, int32_t pass) override
    {
        calls.push_back("ImmediateBegin " + std::to_string(type));
        quads.push_back(Quad());
        quads.back().pass = pass;
    }
    void ImmediateColor(float r, float g, float b, float a) override
    {
        if (!quads.empty())
        {
            float* c = quads.back().color;
            c[0] = r, c[1] = g, c[2] = b, c[3] = a;
        }
    }
    void ImmediateTexCoordAll(float x, float y, float) override { m_U = x, m_V = y; }
    void ImmediateVertex(float x, float y, float) override
    {
        if (!quads.empty())
            quads.back().vertices.push_back({m_U, m_V, x, y});
    }
    void ImmediateEnd() override { calls.push_back("ImmediateEnd"); }

private:
    GfxDevice* m_Previous;
    float m_U = 0.0f, m_V = 0.0f;
};

// Holds the graphics context for the platform layer while it touches the window or a GL context from a thread
// that does not own the device (a threaded device's worker gives the context up for the duration).
#pragma once

class GfxDevice;

class GraphicsContextScope
{
public:
    GraphicsContextScope();
    ~GraphicsContextScope();
    GraphicsContextScope(const GraphicsContextScope&) = delete;
    GraphicsContextScope& operator=(const GraphicsContextScope&) = delete;

private:
    GfxDevice* m_Device = nullptr;
};

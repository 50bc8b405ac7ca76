// The VR device as the core reaches it (GetVRDeviceInterface; null while no VR device is loaded, and every
// caller then goes on as without one). Only the queries the frame loop and the splash screen ask are here; the
// XR module implements them when it lands.
#pragma once

#include <cstdint>

class VRDevice
{
public:
    virtual ~VRDevice() = default;
    // The device paces frames itself: the player's frame limiter does not wait.
    virtual bool GetPacesFramesItself() = 0;
    // The device presents frames itself: the player does not present.
    virtual bool GetPresentsItself() = 0;
    // The device shows a splash of its own (the splash screen then finishes at once).
    virtual bool ShouldShowSplash() = 0;
    // An event of the graphics device for the XR plug-in (GfxDevice::IssueXREvent); ignored unless the XR
    // module handles it.
    virtual void IssueGraphicsEvent(int32_t kind, intptr_t data) { (void)kind, (void)data; }
};
